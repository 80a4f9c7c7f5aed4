// The dogs' data file: the shipped catalogue is a real progression within the displays' range,
// the templates build working dogs, and every kind of bad file stops with its file and field.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "content/DataFile.h"
#include "content/DogContent.h"
#include "devices/CustomDog.h"
#include "devices/DeviceController.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/Scene.h"

namespace lh {
namespace {

using Dog = PlayerSettings::Dog;
using Device = PlayerSettings::Device;

// Checks the dogs' data from two sides: the shipped file is loaded from disk and judged as a
// catalogue, and a small valid document is damaged one field at a time to pin down the error
// texts. Both go through DogContent, by load for a path or by parse for a DataFile already in
// memory. The label passed along with the data, not the path, is what starts each message.
// Templates come last in the chain: a successful load, then buildTemplates, then dogTemplate. The
// path is built from the source directory, so the tests don't depend on where they are run.
const std::string kDogsPath = std::string(LH_SOURCE_DIR) + "/data/dogs.json";

TEST(DogContentTest, ShippedCatalogueIsAProgression) {
    DogContent content;
    std::string error;
    ASSERT_TRUE(content.load(kDogsPath, "data/dogs.json", error)) << error;
    ASSERT_EQ(content.dogs().size(), 4u);
    EXPECT_EQ(content.dogs()[0].dogPrice, 0);  // the Bulldog is owned from the start
    for (std::size_t i = 1; i < 4; ++i) EXPECT_GT(content.dogs()[i].dogPrice, 0);
    for (const DogRecord& dog : content.dogs()) {
        // Fire, armor and slowMo, in that order. A dog wears one device per slot, so its highest
        // possible total is the sum of each slot's best value, not of the whole list.
        int best[3] = {0, 0, 0};
        for (const auto& slot : dog.devices) {
            // Fatal, because front() below must not be called on an empty list.
            ASSERT_GE(slot.size(), 2u) << dog.nameId;
            const DeviceRecord& first = slot.front();
            // The first device of a slot must need no tools, and those after it at least one. As
            // the three counts are added, it doesn't matter which tool it is.
            EXPECT_EQ(first.pliers + first.screwdriver + first.wrench, 0) << dog.nameId << " " << first.nameId;
            int bestFire = 0, bestArmor = 0, bestSlow = 0;
            for (std::size_t k = 0; k < slot.size(); ++k) {
                // The first entry has no predecessor to compare with. Prices must rise strictly,
                // so two equal neighbours fail as well.
                if (k > 0) {
                    EXPECT_GT(slot[k].price, slot[k - 1].price) << dog.nameId << " " << slot[k].nameId;
                    EXPECT_GT(slot[k].pliers + slot[k].screwdriver + slot[k].wrench, 0) << slot[k].nameId;
                }
                // The limit holds for each kind of tool separately: 10 pliers and 10 wrenches
                // would pass.
                EXPECT_LE(std::max({slot[k].pliers, slot[k].screwdriver, slot[k].wrench}), 10);
                bestFire = std::max(bestFire, slot[k].fire);
                bestArmor = std::max(bestArmor, slot[k].armor);
                bestSlow = std::max(bestSlow, slot[k].slowMo);
            }
            best[0] += bestFire;
            best[1] += bestArmor;
            best[2] += bestSlow;
        }
        // The stat displays go up to 6. A new device may therefore break this check through its
        // slot's best value even when its own numbers look small.
        for (int total : best) EXPECT_LE(total, 6) << dog.nameId;
    }
}

TEST(DogContentTest, TemplatesBuildRiggedDogsWithTheirCatalogue) {
    Engine eng;
    // CustomDog reads what is worn from the settings, so this component has to be in the scene
    // before the first dog is instantiated.
    eng.scene().createObject("PlayerSettings")->addComponent<PlayerSettings>();
    DogContent content;
    std::string error;
    ASSERT_TRUE(content.load(kDogsPath, "data/dogs.json", error)) << error;
    // Has to follow a successful load and come before dogTemplate, since the templates are made
    // from the loaded records.
    content.buildTemplates();
    for (int d = 0; d < 4; ++d) {
        GameObject* dog = eng.scene().instantiate(content.dogTemplate(static_cast<Dog>(d)));
        auto* cd = dog->getComponent<CustomDog>();
        ASSERT_TRUE(cd);
        // The enum order, the file order and the saved names must agree: nameId is the key a dog's
        // purchases are stored under.
        EXPECT_EQ(cd->nameId, PlayerSettings::dogName(static_cast<Dog>(d)));
        EXPECT_EQ(dog->name(), cd->nameId);
        GameObject* movable = dog->findChild(DogContent::kMovable);
        ASSERT_TRUE(movable);
        ASSERT_TRUE(movable->findDescendant(DogContent::kRootBone));
        ASSERT_TRUE(movable->findDescendant(DogContent::kMainBone));
        EXPECT_EQ(cd->dogSkin->rootBone(), movable->findDescendant(DogContent::kMainBone));
        // Guards against both variants being given the same mesh, in which case putting on robotic
        // legs would change nothing visible.
        EXPECT_GT(cd->dogMesh->vertexCount(), cd->dogWithoutLegsMesh->vertexCount());
        EXPECT_EQ(cd->devicePrefabs[0].size(), content.dogs()[d].devices[0].size());
        // Every device shows on the dog with the record's values.
        for (int s = 0; s < 3; ++s) {
            const auto& records = content.dogs()[d].devices[s];
            for (std::size_t k = 0; k < records.size(); ++k) {
                // Nothing is bought here, so these are previews. The price is read back through
                // the dog, which shows that the record's value reached the device on display.
                cd->setDevice(static_cast<Device>(s), static_cast<int>(k), false);
                EXPECT_EQ(cd->price(static_cast<Device>(s)), records[k].price);
                EXPECT_EQ(cd->record(static_cast<Device>(s))->model->parent(), movable);
            }
        }
    }
    // The Bulldog faces +z and the others -z at angle 0 (their menus turn them by 180°).
    auto headZ = [&](Dog d) {
        // Measures a copy of the dog's body mesh. The inner function runs at once and returns a
        // plain pointer, which stays usable because the new dog remains in the scene.
        const Bounds b = std::make_shared<Mesh>(*[&] {
            GameObject* o = eng.scene().instantiate(content.dogTemplate(d));
            return o->getComponent<CustomDog>()->dogMesh.get();
        }())->bounds();
        // With made-up bounds, z from -1 to 3 gives 2, so the long end points to +z; from -3 to 1
        // gives -2.
        return b.max.z + b.min.z;  // positive when the long end (head) is in front
    };
    EXPECT_GT(headZ(Dog::Bulldog), 0);
    EXPECT_LT(headZ(Dog::Dachshund), 0);
    EXPECT_LT(headZ(Dog::Huski), 0);
}

// Returns the smallest document the parser accepts, as text. The two helmets are identical, so
// rising prices are a rule for the shipped file and not for the parser, and the empty hands list
// shows that a slot may have no devices. The dogs must stay in this order.
std::string validFile() {
    nlohmann::json dev = {{"nameId", "Cap"}, {"price", 100}, {"pliers", 0}, {"screwdriver", 0}, {"wrench", 0},
                          {"fire", 1},       {"armor", 1},   {"speed", 0},  {"slowMo", 0}};
    nlohmann::json dogs = nlohmann::json::array();
    for (const char* name : {"Bulldog", "Dachshund", "Corgi", "Huski"})
        dogs.push_back({{"nameId", name},
                        {"nickname", "N"},
                        {"dogPrice", 10},
                        {"dogPriceType", "Coins"},
                        {"presentTime", 1.5},
                        {"volume", {{"width", 2}, {"height", 3}, {"length", 4}, {"z", 0.5}}},
                        {"helmets", {dev, dev}},
                        {"legs", {dev}},
                        {"hands", nlohmann::json::array()}});
    // The times satisfy 0 < riseTo <= fallFrom < seconds, here 0.15, 0.65 and 0.8. One of the
    // cases below breaks this by moving fallFrom to 0.1.
    const nlohmann::json moves = {{"jump", {{"seconds", 0.8}, {"riseTo", 0.15}, {"fallFrom", 0.65}, {"lift", 3.2}}},
                                  {"duck", {{"seconds", 0.8}, {"downTo", 0.1}, {"upFrom", 0.7}, {"squat", 0.45}}},
                                  {"bob", 0.35}};
    return nlohmann::json{{"moves", moves}, {"dogs", dogs}}.dump();
}

TEST(DogContentTest, DataErrorsNameTheFileAndTheField) {
    // One damaged document: a label for failure output, the change to make, and the complete
    // message expected. Texts are compared whole, so rewording an error means changing its case
    // here.
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> edit;
        const char* message;
    };
    // Indexes in the messages count from 0. In the case about the displays, legs with fire 6 join
    // a best helmet of 1 and no hands, which makes 7; the two helmets don't count as 2. An empty
    // device is reported by its first missing field, nameId.
    const Case cases[] = {
        {"price of the wrong type", [](nlohmann::json& j) { j["dogs"][2]["helmets"][1]["price"] = "cheap"; },
         "data/dogs.json: dogs[2].helmets[1].price: expected an integer"},
        {"price not whole", [](nlohmann::json& j) { j["dogs"][0]["legs"][0]["price"] = 1.5; },
         "data/dogs.json: dogs[0].legs[0].price: expected an integer"},
        {"device without its values", [](nlohmann::json& j) { j["dogs"][1]["legs"][0] = nlohmann::json::object(); },
         "data/dogs.json: dogs[1].legs[0].nameId: missing"},
        {"device value missing", [](nlohmann::json& j) { j["dogs"][3]["helmets"][0].erase("armor"); },
         "data/dogs.json: dogs[3].helmets[0].armor: missing"},
        {"device not an object", [](nlohmann::json& j) { j["dogs"][0]["helmets"][1] = 5; },
         "data/dogs.json: dogs[0].helmets[1]: expected an object"},
        {"three dogs", [](nlohmann::json& j) { j["dogs"].erase(3); },
         "data/dogs.json: dogs: expected 4 dogs (Bulldog, Dachshund, Corgi, Huski), found 3"},
        {"no dogs list", [](nlohmann::json& j) { j.erase("dogs"); }, "data/dogs.json: dogs: missing"},
        {"dogs not a list", [](nlohmann::json& j) { j["dogs"] = 4; }, "data/dogs.json: dogs: expected an array"},
        {"dogs out of order", [](nlohmann::json& j) { j["dogs"][1]["nameId"] = "Corgi"; },
         "data/dogs.json: dogs[1].nameId: expected \"Dachshund\" (dogs are listed in order)"},
        {"unknown currency", [](nlohmann::json& j) { j["dogs"][2]["dogPriceType"] = "Bones"; },
         "data/dogs.json: dogs[2].dogPriceType: expected \"Coins\" or \"Diamonds\""},
        {"nickname missing", [](nlohmann::json& j) { j["dogs"][0].erase("nickname"); },
         "data/dogs.json: dogs[0].nickname: missing"},
        {"presentTime a string", [](nlohmann::json& j) { j["dogs"][0]["presentTime"] = "1.5"; },
         "data/dogs.json: dogs[0].presentTime: expected a number"},
        {"negative price", [](nlohmann::json& j) { j["dogs"][0]["helmets"][0]["price"] = -5; },
         "data/dogs.json: dogs[0].helmets[0].price: must not be negative"},
        {"a price beyond any wallet", [](nlohmann::json& j) { j["dogs"][0]["helmets"][0]["price"] = 2147483647; },
         "data/dogs.json: dogs[0].helmets[0].price: must be at most 1000000000"},
        {"a presentation of a day", [](nlohmann::json& j) { j["dogs"][2]["presentTime"] = 86400; },
         "data/dogs.json: dogs[2].presentTime: must be at most 60 seconds"},
        {"hands list missing", [](nlohmann::json& j) { j["dogs"][3].erase("hands"); },
         "data/dogs.json: dogs[3].hands: missing"},
        {"stats beyond the displays",
         [](nlohmann::json& j) { j["dogs"][1]["legs"][0]["fire"] = 6; },
         "data/dogs.json: dogs[1]: fire of the strongest devices adds up to 7, more than the displays' 6"},
        {"root not an object", [](nlohmann::json& j) { j = nlohmann::json::array(); },
         "data/dogs.json: expected an object"},
        {"no moves", [](nlohmann::json& j) { j.erase("moves"); }, "data/dogs.json: moves: missing"},
        {"a jump that comes down before it is up",
         [](nlohmann::json& j) { j["moves"]["jump"]["fallFrom"] = 0.1; },
         "data/dogs.json: moves.jump: expected 0 < riseTo <= fallFrom < seconds"},
        {"a squat to nothing", [](nlohmann::json& j) { j["moves"]["duck"]["squat"] = 0; },
         "data/dogs.json: moves.duck.squat: expected a share of the height between 0 and 1"},
        {"a dog without its volume", [](nlohmann::json& j) { j["dogs"][1].erase("volume"); },
         "data/dogs.json: dogs[1].volume: missing"},
        {"a flat volume", [](nlohmann::json& j) { j["dogs"][2]["volume"]["height"] = 0; },
         "data/dogs.json: dogs[2].volume: width, height and length must be above 0"},
    };
    for (const Case& c : cases) {
        // Parsed afresh for each case so that the changes don't pile up.
        nlohmann::json j = nlohmann::json::parse(validFile());
        c.edit(j);
        // Writing the changed document out and reading it again sends it through the same text
        // parser as a real file.
        DataFile file = DataFile::parse(j.dump(), "data/dogs.json");
        DogContent content;
        std::string error;
        EXPECT_FALSE(content.parse(file, error)) << c.what;
        EXPECT_EQ(error, c.message) << c.what;
        // A failed parse must leave no half-filled catalogue, even when the bad field is in the
        // last dog and the ones before it are valid.
        EXPECT_TRUE(content.dogs().empty()) << c.what;
    }
}

TEST(DogContentTest, MissingAndMalformedFiles) {
    DogContent content;
    std::string error;
    EXPECT_FALSE(content.load("/nonexistent/dogs.json", "data/dogs.json", error));
    // rfind with position 0 can match only at the start, so this tests the prefix. The rest of the
    // message is left open.
    EXPECT_EQ(error.rfind("data/dogs.json: ", 0), 0u) << error;
    // Broken text doesn't fail here: the DataFile carries the problem along and content.parse
    // reports it.
    DataFile broken = DataFile::parse("{\"dogs\": [", "data/dogs.json");
    EXPECT_FALSE(content.parse(broken, error));
    EXPECT_EQ(error, "data/dogs.json: malformed JSON");
    // Only a regular file of a sane size is read: a device would be read for ever.
    EXPECT_FALSE(content.load("/dev/zero", "/dev/zero", error));
    EXPECT_EQ(error, "/dev/zero: cannot be read (not a regular file)");
    // Uses the same content object that has just failed several times: earlier failures must not
    // keep a good file from loading.
    DataFile ok = DataFile::parse(validFile(), "data/dogs.json");
    EXPECT_TRUE(content.parse(ok, error)) << error;
}

}  // namespace
}  // namespace lh
