// The shops through the headless runner, as tools outside the game drive them: the committed
// script tests/scripts/store.txt played on a save with the lessons done, and each of its dumps
// read back for what the step should have changed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "GameProcess.h"
#include "platform/SettingsStore.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

using StoreScript = test::ScratchTest;

TEST_F(StoreScript, EntersPagesBuysADeviceAndACardThenADogAndTheStateShowsEachStep) {
    const fs::path data = m_tmp / "data";
    {
        // The save of a player past the lessons (the runner writes the other defaults).
        std::string message;
        auto save = SettingsStore::open(data.string(), message);
        ASSERT_TRUE(save) << message;
        test::markLessonsDone(*save);
        save->setInt("Settings.Coins", 3000);
        save->setInt("Settings.Diamonds", 21);
        save->setInt("Settings.Pliers", 2);
    }
    const test::ProcessResult r = test::playScript("store.txt", data, m_tmp, "--seed 7");
    const std::vector<nlohmann::json> dumps = r.states();
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    ASSERT_EQ(dumps.size(), 8u) << r.out << r.err;
    auto saved = [&](int step, const char* key) { return dumps[step - 1]["saved"][key].get<int>(); };
    auto store = [&](int step) { return dumps[step - 1]["store"]; };

    EXPECT_EQ(dumps[0]["state"], "UpgradeStore");
    EXPECT_EQ(store(1)["slot"], "Helmet");
    EXPECT_EQ(store(1)["device"], -1);

    EXPECT_EQ(store(2)["device"], 0);
    EXPECT_EQ(store(2)["price"], 150);
    EXPECT_TRUE(store(2)["buyable"]);
    EXPECT_TRUE(store(2)["buyButton"]);

    EXPECT_EQ(saved(3, "Settings.Coins"), 2850);
    EXPECT_EQ(saved(3, "Shop.Bulldog.Helmet"), 1);
    EXPECT_EQ(saved(3, "Custom.Bulldog.Helmet"), 0);
    EXPECT_TRUE(store(3)["owned"]);
    EXPECT_EQ(dumps[2]["analytics"].back()["event"], "BuyDevice");

    EXPECT_TRUE(store(4)["locked"]);
    EXPECT_EQ(store(4)["lockView"], "cards");
    EXPECT_FALSE(store(4)["buyButton"]);

    EXPECT_TRUE(store(5)["toolPanel"]["open"]);
    EXPECT_EQ(saved(5, "Settings.Screwdriver"), 1);
    EXPECT_EQ(saved(5, "Settings.Diamonds"), 11);
    EXPECT_EQ(saved(5, "Settings.Pliers"), 2);
    EXPECT_FALSE(store(5)["locked"]) << "the card bought was the one missing";
    EXPECT_TRUE(store(5)["buyButton"]);

    EXPECT_EQ(dumps[5]["state"], "MainMenu");
    ASSERT_EQ(dumps[5]["windows"].size(), 1u);
    EXPECT_EQ(dumps[5]["windows"][0]["text"], "FASHIONISTA");
    EXPECT_EQ(saved(6, "Custom.Bulldog.Helmet"), 0) << "the visor was only previewed";

    EXPECT_EQ(dumps[6]["state"], "PetShop");
    EXPECT_EQ(dumps[6]["petShop"]["dog"], "Dachshund");
    EXPECT_EQ(dumps[6]["petShop"]["price"], 2500);
    EXPECT_EQ(dumps[6]["petShop"]["currency"], "Coins");
    EXPECT_TRUE(dumps[6]["petShop"]["buyable"]);
    EXPECT_EQ(saved(7, "Settings.Coins"), 3350) << "the achievement's 500 claimed";

    EXPECT_TRUE(dumps[7]["petShop"]["owned"]);
    EXPECT_FALSE(dumps[7]["petShop"]["lock"]);
    EXPECT_EQ(saved(8, "Shop.Dogs"), 3);
    EXPECT_EQ(saved(8, "Custom.CurrentDog"), 1);
    EXPECT_EQ(saved(8, "Settings.Coins"), 850);
    EXPECT_EQ(dumps[7]["analytics"].back()["event"], "BuyDog");

    // The save on disk is what the last dump showed.
    std::string message;
    auto save = SettingsStore::open(data.string(), message);
    ASSERT_TRUE(save) << message;
    EXPECT_EQ(save->getInt("Settings.Coins"), 850);
    EXPECT_EQ(save->getInt("Shop.Dogs"), 3);
    EXPECT_EQ(save->getInt("Settings.Screwdriver"), 1);
}

}  // namespace
}  // namespace lh
