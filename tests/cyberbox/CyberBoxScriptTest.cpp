// tests/scripts/cyberbox.txt played by the lanehound executable, as a tool outside the game plays it:
// two openings from the main menu, every card claimed, and the save and the countdown after each.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "platform/SettingsStore.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

using CyberBoxScript = test::ScratchTest;

TEST_F(CyberBoxScript, TwoOpeningsFromTheMenuPayEveryCardIntoTheSave) {
    const fs::path data = m_tmp / "data";
    {
        // A player who has just done the movement lesson.
        std::string message;
        auto store = SettingsStore::open(data.string(), message);
        ASSERT_TRUE(store) << message;
        ASSERT_TRUE(store->setInt("Tutorial.MovementIsComplete", 1));
    }
    const test::ProcessResult r = test::playScript("cyberbox.txt", data, m_tmp, "--now 2026-06-01T12:00");
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<nlohmann::json> dumps = r.states();
    ASSERT_EQ(dumps.size(), 9u);

    // The lesson's box: one of each tool, free; then the menu with the hour's countdown.
    const char* tools[] = {"Pliers", "Screwdriver", "Wrench"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(dumps[i]["cyberBox"]["card"]["type"], tools[i]);
    const nlohmann::json& menu = dumps[3];
    EXPECT_EQ(menu["state"], "MainMenu");
    EXPECT_FALSE(menu["cyberBox"]["shown"]);
    EXPECT_TRUE(menu["cyberBox"]["countdown"]["shown"]);
    EXPECT_EQ(menu["cyberBox"]["countdown"]["text"].get<std::string>().substr(0, 4), "59:5");
    for (const char* key : {"Settings.Pliers", "Settings.Screwdriver", "Settings.Wrench"})
        EXPECT_EQ(menu["saved"][key], 1);
    EXPECT_EQ(menu["saved"]["Settings.Coins"], 0);
    EXPECT_EQ(menu["saved"]["Tutorial.CyberboxIsComplete"], 1);

    // An hour later: the offer (the coins greyed on an empty wallet), then a video's three cards.
    EXPECT_TRUE(dumps[4]["cyberBox"]["offer"]["shown"]);
    EXPECT_FALSE(dumps[4]["cyberBox"]["offer"]["coinsInteractable"]);
    int coins = 0, diamonds = menu["saved"]["Settings.Diamonds"], pliers = 1, screwdrivers = 1, wrenches = 1;
    for (int i = 5; i < 8; ++i) {
        const nlohmann::json& card = dumps[i]["cyberBox"]["card"];
        ASSERT_TRUE(card.is_object()) << i;
        const std::string type = card["type"];
        const int amount = card["amount"];
        EXPECT_EQ(card["text"], "+" + std::to_string(amount));
        if (type == "Coin")
            coins += amount;
        else if (type == "Diamond")
            diamonds += amount;
        else if (type == "Pliers")
            pliers += amount;
        else if (type == "Screwdriver")
            screwdrivers += amount;
        else if (type == "Wrench")
            wrenches += amount;
    }
    const nlohmann::json& end = dumps[8];
    EXPECT_EQ(end["state"], "MainMenu");
    EXPECT_EQ(end["saved"]["Settings.Coins"], coins);
    EXPECT_EQ(end["saved"]["Settings.Diamonds"], diamonds);
    EXPECT_EQ(end["saved"]["Settings.Pliers"], pliers);
    EXPECT_EQ(end["saved"]["Settings.Screwdriver"], screwdrivers);
    EXPECT_EQ(end["saved"]["Settings.Wrench"], wrenches);
    EXPECT_EQ(end["saved"]["CyberBox.Cards"], 0);
    EXPECT_EQ(end["cyberBox"]["countdown"]["text"].get<std::string>().substr(0, 4), "59:5");
    int videos = 0;
    for (const auto& e : end["analytics"]) videos += e["event"] == "ShowAdsToOpenCyberBox";
    EXPECT_EQ(videos, 1);
}

}  // namespace
}  // namespace lh
