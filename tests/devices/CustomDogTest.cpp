// Dog customisation on a small fixture dog: paging, previews against the saved worn devices,
// purchases and their analytics event, stat totals, hits on helmet then legs, the body mesh
// swap for robotic legs, the neon flash and the T key.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "devices/CustomDog.h"
#include "devices/DeviceController.h"
#include "platform/Analytics.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "progress/PlayerSettings.h"
#include "services/AnalyticsManager.h"

namespace lh {
namespace {

using Device = PlayerSettings::Device;

// Exercises a dog's three device slots by driving CustomDog directly and reading the result back
// from the dog, the saved settings, the analytics log or the skins. Three things share one Engine
// per test: the settings and analytics components made in SetUp, the device templates the fixture
// owns, and the dogs from makeDog. Purchases the dog should already wear must be written to ps
// before makeDog, because the dog puts them on while it is being built. Work tied to frames, such
// as the flash, key input and deferred destruction, needs eng.tick. The expected numbers come from
// the small lists in SetUp.
struct Stats {
    int price, pliers, fire, armor, slowMo;
};

struct CustomDogTest : ::testing::Test {
    Engine eng;
    PlayerSettings* ps = nullptr;
    // Owns the templates, while the three lists hold raw pointers to them. Holding each one by
    // unique_ptr keeps its address fixed when a later makeList call makes this vector grow.
    std::vector<std::unique_ptr<ObjectTemplate>> templates;
    CustomDog::TemplateList helmets, legs, hands;
    // The tests tell the two bodies apart by which of these objects the skin holds, so a dog must
    // be given these same references and not new meshes of the same name.
    MeshRef full = std::make_shared<Mesh>("full");
    MeshRef noLegs = std::make_shared<Mesh>("noLegs");
    MaterialRef neon = std::make_shared<Material>("neon");
    MaterialRef own = std::make_shared<Material>("own");

    // Fills the catalogues but builds no dog, so a test can still change the save first. A
    // position in a list is the device index used by the tests: helmet 2 costs 900 and has pliers
    // 4, fire 2, armor 2 and slowMo 1. Changing a row here changes the sums and hit counts
    // expected below.
    void SetUp() override {
        GameObject* managers = eng.scene().createObject("Managers");
        ps = managers->addComponent<PlayerSettings>();
        managers->addComponent<AnalyticsManager>();
        helmets = makeList({{100, 0, 1, 2, 0}, {300, 2, 0, 1, 1}, {900, 4, 2, 2, 1}});
        legs = makeList({{200, 0, 2, 1, 0}, {800, 3, 0, 2, 2}});
        hands = makeList({{400, 0, 3, 0, 1}});
    }

    // Turns each row into a template whose function builds the device later, on instantiation. The
    // row and the material are captured by value because the loop variables are gone by then.
    // Values follow the field order of Stats, so a swapped pair of numbers still compiles.
    CustomDog::TemplateList makeList(std::vector<Stats> stats) {
        CustomDog::TemplateList list;
        for (Stats st : stats) {
            MaterialRef mat = own;
            templates.push_back(std::make_unique<ObjectTemplate>("device", [st, mat](Scene& s) {
                GameObject* root = s.createObject("device");
                auto* dc = root->addComponent<DeviceController>();
                dc->price = st.price;
                dc->pliers = st.pliers;
                dc->fire = st.fire;
                dc->armor = st.armor;
                dc->slowMo = st.slowMo;
                // Mesh and Armature sit under Model, not under the root: the dog takes over the
                // model, and the flash test looks both children up there by name.
                dc->model = s.createObject("Model", root);
                GameObject* mesh = s.createObject("Mesh", dc->model);
                mesh->addComponent<SkinnedMeshRenderer>()->setSharedMaterial(mat);
                s.createObject("Armature", dc->model);
                return root;
            }));
            list.push_back(templates.back().get());
        }
        return list;
    }

    // Builds a dog that is ready on return. The id is also the key its purchases are saved under,
    // so a second call with the same id reads the same save and another id starts without
    // purchases.
    CustomDog* makeDog(const char* id = "Corgi") {
        // Component fields are assigned after addComponent, so the dog can put on its bought
        // devices no earlier than endBuild. Tests read the slots straight after makeDog, without a
        // tick, and rely on this bracket.
        eng.scene().beginBuild();
        GameObject* root = eng.scene().createObject(id);
        GameObject* movable = eng.scene().createObject("movableTransform", root);
        GameObject* bone = eng.scene().createObject("MainBone", movable);
        auto* skin = eng.scene().createObject("Body", movable)->addComponent<SkinnedMeshRenderer>();
        skin->setSharedMesh(full);
        // One bone is enough to prove the rig is handed over: the flash test expects a device skin
        // to end up with exactly this count and root.
        skin->setBones({Weak<GameObject>(bone)});
        skin->setRootBone(bone);
        auto* dog = root->addComponent<CustomDog>();
        dog->nameId = id;
        dog->helmetPrefabs = helmets;
        dog->legPrefabs = legs;
        dog->handPrefabs = hands;
        dog->dogSkin = skin;
        dog->dogMesh = full;
        dog->dogWithoutLegsMesh = noLegs;
        dog->neonMaterial = neon;
        eng.scene().endBuild();
        return dog;
    }
};

TEST_F(CustomDogTest, NothingBoughtShowsNothing) {
    CustomDog* dog = makeDog();
    for (Device d : {Device::Helmet, Device::RoboLegs, Device::RoboHands}) {
        // Index -1 stands for the empty slot; asking it for a price gives 0 instead of failing.
        EXPECT_EQ(dog->currentDeviceIndex(d), -1);
        EXPECT_FALSE(dog->deviceObject[static_cast<int>(d)]);
        EXPECT_EQ(dog->price(d), 0);
    }
    EXPECT_EQ(dog->fireValueFull(), 0);
    EXPECT_EQ(dog->armorValueFull(), 0);
    EXPECT_EQ(dog->slowMoValueFull(), 0);
    EXPECT_FALSE(dog->damage());
    EXPECT_EQ(dog->dogSkin->sharedMesh(), full);
}

TEST_F(CustomDogTest, PagingOrder) {
    CustomDog* dog = makeDog();
    std::vector<int> forward, backward;
    for (int i = 0; i < 5; ++i) {
        dog->nextDevice(Device::Helmet, false);
        forward.push_back(dog->currentDeviceIndex(Device::Helmet));
    }
    // The empty slot is one stop of the cycle, so three helmets make four stops and the fifth step
    // is back at 0.
    EXPECT_EQ(forward, (std::vector<int>{0, 1, 2, -1, 0}));
    // The forward loop ended on 0. Starting again from the empty slot shows that going back from
    // -1 wraps to the last index, 2.
    dog->setDevice(Device::Helmet, -1, false);
    for (int i = 0; i < 5; ++i) {
        dog->prevDevice(Device::Helmet, false);
        backward.push_back(dog->currentDeviceIndex(Device::Helmet));
    }
    EXPECT_EQ(backward, (std::vector<int>{2, 1, 0, -1, 2}));

    CustomDog* bare = makeDog("Huski");
    bare->devicePrefabs[2].clear();  // an empty catalogue stays empty
    // With no devices, both directions stay on -1 and still return true, as the empty slot needs
    // no purchase.
    EXPECT_TRUE(bare->nextDevice(Device::RoboHands, false));
    EXPECT_EQ(bare->currentDeviceIndex(Device::RoboHands), -1);
    EXPECT_TRUE(bare->prevDevice(Device::RoboHands, false));
    EXPECT_EQ(bare->currentDeviceIndex(Device::RoboHands), -1);
}

TEST_F(CustomDogTest, PreviewsDoNotChangeTheWornDevice) {
    // Buying through the settings also marks the device as worn, which is why the new dog shows
    // index 0.
    ps->buyDevice("Corgi", Device::Helmet, 0);
    CustomDog* dog = makeDog();
    EXPECT_EQ(dog->currentDeviceIndex(Device::Helmet), 0);
    EXPECT_FALSE(dog->nextDevice(Device::Helmet, false));  // index 1: not owned, a preview
    EXPECT_EQ(dog->price(Device::Helmet), 300);
    EXPECT_EQ(dog->pliers(Device::Helmet), 2);
    EXPECT_EQ(ps->device("Corgi", Device::Helmet), 0);
    // Goes back to what the save says, dropping the preview at index 1.
    dog->setBoughtDevices(false);
    EXPECT_EQ(dog->currentDeviceIndex(Device::Helmet), 0);

    // Showing an owned device or the empty slot wears it at once.
    EXPECT_TRUE(dog->setDevice(Device::Helmet, -1, false));
    EXPECT_EQ(ps->device("Corgi", Device::Helmet), -1);
    EXPECT_TRUE(dog->setDevice(Device::Helmet, 0, false));
    EXPECT_EQ(ps->device("Corgi", Device::Helmet), 0);
}

TEST_F(CustomDogTest, PurchaseReportsFirstThenOwnsAndWears) {
    ps->setRunCount(7);
    CustomDog* dog = makeDog();
    dog->setDevice(Device::RoboLegs, 1, false);
    // The event is sent before the save changes: check what the save held when it arrived.
    dog->buyCurrentDevice(Device::RoboLegs, true);
    const auto& events = eng.analytics().events();
    // Fatal on purpose: events[0] below must not be read from an empty list.
    ASSERT_EQ(events.size(), 1u);
    const auto& e = events[0];
    EXPECT_EQ(e.name, "BuyDevice");
    ASSERT_EQ(e.params.size(), 4u);
    EXPECT_EQ(e.params[0].first, "DogName");
    EXPECT_EQ(std::get<std::string>(e.params[0].second), "Corgi");
    EXPECT_EQ(std::get<std::string>(e.params[1].second), "RoboLegs");
    EXPECT_EQ(std::get<int>(e.params[2].second), 1);
    EXPECT_EQ(e.params[3].first, "RunCount");
    EXPECT_EQ(std::get<int>(e.params[3].second), 7);
    // The mask has one bit per device index, so owning only index 1 gives 1 << 1 = 2.
    EXPECT_EQ(ps->devicesMask("Corgi", Device::RoboLegs), 2);
    EXPECT_EQ(ps->device("Corgi", Device::RoboLegs), 1);
    EXPECT_TRUE(dog->deviceObject[1]);
    EXPECT_EQ(ps->coins(), 0);  // the caller pays

    // Nothing to buy on the empty slot: no event and no bit 31 in the mask.
    dog->setDevice(Device::Helmet, -1, false);
    dog->buyCurrentDevice(Device::Helmet, true);
    EXPECT_EQ(eng.analytics().events().size(), 1u);
    EXPECT_EQ(ps->devicesMask("Corgi", Device::Helmet), 0);
}

TEST_F(CustomDogTest, StatTotalsOverTheThreeSlots) {
    CustomDog* dog = makeDog();
    // None of these devices is bought: totals count what is shown, previews included. The sums
    // below are written in the order helmet, legs, hands.
    dog->setDevice(Device::Helmet, 2, false);
    dog->setDevice(Device::RoboLegs, 0, false);
    dog->setDevice(Device::RoboHands, 0, false);
    EXPECT_EQ(dog->fireValue(Device::Helmet), 2);
    EXPECT_EQ(dog->fireValueFull(), 2 + 2 + 3);
    EXPECT_EQ(dog->armorValueFull(), 2 + 1 + 0);
    EXPECT_EQ(dog->slowMoValueFull(), 1 + 0 + 1);
}

TEST_F(CustomDogTest, HitsGoToTheHelmetThenTheLegs) {
    ps->buyDevice("Corgi", Device::Helmet, 0);    // armor 2
    ps->buyDevice("Corgi", Device::RoboLegs, 0);  // armor 1
    ps->buyDevice("Corgi", Device::RoboHands, 0);
    CustomDog* dog = makeDog();
    dog->setDevice(Device::RoboHands, 0, false);
    EXPECT_EQ(dog->dogSkin->sharedMesh(), noLegs);
    EXPECT_EQ(dog->armorValueFull(), 3);

    // Each hit takes one point. Armor 2 on the helmet and 1 on the legs absorb three hits; the
    // second uses up the helmet and the third the legs, which brings back the full body. The
    // fourth finds nothing to take it and returns false.
    EXPECT_TRUE(dog->damage());
    EXPECT_EQ(dog->armorValue(Device::Helmet), 1);
    EXPECT_TRUE(dog->damage());
    EXPECT_FALSE(dog->deviceObject[0]);
    EXPECT_EQ(dog->armorValue(Device::Helmet), 0);
    EXPECT_EQ(dog->currentDeviceIndex(Device::Helmet), 0);  // still worn; only the copy is gone
    EXPECT_TRUE(dog->damage());
    EXPECT_FALSE(dog->deviceObject[1]);
    EXPECT_EQ(dog->dogSkin->sharedMesh(), full);
    EXPECT_FALSE(dog->damage());  // hands never absorb a hit
    EXPECT_TRUE(dog->deviceObject[2]);

    // The record on the template is untouched: the next showing has full armor.
    dog->setBoughtDevices(false);
    EXPECT_EQ(dog->armorValue(Device::Helmet), 2);
    EXPECT_EQ(dog->armorValue(Device::RoboLegs), 1);
}

TEST_F(CustomDogTest, LegsSwapTheBodyMesh) {
    ps->buyDevice("Corgi", Device::RoboLegs, 0);
    CustomDog* dog = makeDog();
    EXPECT_EQ(dog->dogSkin->sharedMesh(), noLegs);
    // The mesh follows what is shown and not what is owned, so an unbought pair hides the dog's
    // own legs too. The second step passes the end of the two-entry list and lands on the empty
    // slot.
    dog->nextDevice(Device::RoboLegs, false);  // 1, a preview
    EXPECT_EQ(dog->dogSkin->sharedMesh(), noLegs);
    dog->nextDevice(Device::RoboLegs, false);  // -1
    EXPECT_EQ(dog->dogSkin->sharedMesh(), full);
}

TEST_F(CustomDogTest, DeviceModelMovesOntoTheDogAndFlashes) {
    CustomDog* dog = makeDog();
    dog->setDevice(Device::Helmet, 0, true);
    GameObject* copy = dog->deviceObject[0].get();
    ASSERT_TRUE(copy);
    GameObject* model = copy->getComponent<DeviceController>()->model;
    // The model leaves its copy and becomes a sibling of the body, so it has to be reached through
    // the controller's model pointer and not by searching under the copy.
    EXPECT_EQ(model->parent(), dog->dogSkin->gameObject().parent());
    auto* skin = model->findChild("Mesh")->getComponent<SkinnedMeshRenderer>();
    EXPECT_EQ(skin->rootBone(), dog->dogSkin->rootBone());
    EXPECT_EQ(skin->bones().size(), 1u);
    EXPECT_EQ(skin->sharedMaterial(), neon);
    eng.tick(0.016f);  // the template's armature is gone by the end of the frame
    EXPECT_EQ(model->findChild("Armature"), nullptr);
    // With the tick above this makes 21 frames, 0.336 s, still inside the flash. Six more make 27
    // frames, 0.432 s. Both checks keep clear of the 0.4 s limit, where rounding could decide the
    // result.
    for (int i = 0; i < 20; ++i) eng.tick(0.016f);
    EXPECT_EQ(skin->sharedMaterial(), neon);  // 0.34 s
    for (int i = 0; i < 6; ++i) eng.tick(0.016f);
    EXPECT_EQ(skin->sharedMaterial(), own);  // after 0.4 s of game time

    // Without the flash the material is left alone; removing destroys copy and model.
    dog->setDevice(Device::Helmet, 1, false);
    eng.tick(0.016f);
    EXPECT_EQ(dog->deviceObject[0]->getComponent<DeviceController>()->model->findChild("Mesh")
                  ->getComponent<SkinnedMeshRenderer>()->sharedMaterial(),
              own);
}

TEST_F(CustomDogTest, FlashOfTheFirstShowingEndsToo) {
    ps->buyDevice("Corgi", Device::Helmet, 0);
    CustomDog* dog = makeDog();  // shows the worn devices with the flash
    auto* skin = dog->record(Device::Helmet)->model->findChild("Mesh")->getComponent<SkinnedMeshRenderer>();
    EXPECT_EQ(skin->sharedMaterial(), neon);
    // 30 frames are 0.48 s, past the flash. It began during the build, before the first tick, and
    // its timer must still run out.
    for (int i = 0; i < 30; ++i) eng.tick(0.016f);
    EXPECT_EQ(skin->sharedMaterial(), own);
}

TEST_F(CustomDogTest, DestroyingTheDogRemovesTheOutsideCopies) {
    ps->buyDevice("Corgi", Device::Helmet, 0);
    CustomDog* dog = makeDog();
    // A weak handle turns empty once its object is destroyed, so it can be tested after the dog
    // itself is gone.
    Weak<GameObject> helmet = dog->deviceObject[0];
    ASSERT_TRUE(helmet);
    eng.scene().destroy(&dog->gameObject());
    // Destruction is deferred, so frames have to pass before the handle is checked.
    eng.tick(0.016f);
    eng.tick(0.016f);
    EXPECT_FALSE(helmet);
}

TEST_F(CustomDogTest, HandsComeBackWhenBoughtAndGoWhenOnlyPreviewed) {
    CustomDog* dog = makeDog();
    // The slot's keys do not exist yet (its missing worn key reads 0): nothing shows, nothing
    // is written.
    EXPECT_EQ(dog->currentDeviceIndex(Device::RoboHands), -1);
    EXPECT_FALSE(eng.settings().hasKey("Custom.Corgi.RoboHands"));
    dog->nextDevice(Device::RoboHands, false);
    ASSERT_EQ(dog->fireValueFull(), 3) << "the preview counts while it shows";
    dog->setBoughtDevices(false);
    EXPECT_EQ(dog->currentDeviceIndex(Device::RoboHands), -1)
        << "an unowned preview does not run with the dog";
    EXPECT_EQ(dog->fireValueFull(), 0);

    dog->nextDevice(Device::RoboHands, false);
    // Buying makes the preview owned and worn in the save, which outlives this dog: the next one
    // built under the same id starts with index 0.
    dog->buyCurrentDevice(Device::RoboHands, false);
    Weak<GameObject> hands = dog->deviceObject[2];
    eng.scene().destroy(&dog->gameObject());
    eng.tick(0.016f);
    EXPECT_FALSE(hands) << "the copy outside the dog goes with it";
    CustomDog* next = makeDog();
    EXPECT_EQ(next->currentDeviceIndex(Device::RoboHands), 0) << "bought hands are on the next copy too";
    EXPECT_EQ(next->fireValueFull(), 3);
}

TEST_F(CustomDogTest, KeyTShowsTheFullBody) {
    ps->buyDevice("Corgi", Device::RoboLegs, 0);
    CustomDog* dog = makeDog();
    eng.tick(0.016f);
    ASSERT_EQ(dog->dogSkin->sharedMesh(), noLegs);
    // Key events are seen by the dog on the following tick, so press and release each get a frame
    // of their own.
    eng.input().keyEvent("t", true);
    eng.tick(0.016f);
    EXPECT_EQ(dog->dogSkin->sharedMesh(), noLegs);  // on release, not on press
    eng.input().keyEvent("t", false);
    eng.tick(0.016f);
    EXPECT_EQ(dog->dogSkin->sharedMesh(), full);
}

}  // namespace
}  // namespace lh
