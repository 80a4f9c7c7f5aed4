// The state line stays cheap and bounded however long the game has run: its cost grows with
// the size of the save no faster than the save, and it lists only the newest analytics events.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

#include "app/StateDump.h"
#include "platform/Analytics.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"

namespace lh {
namespace {

TEST(StateDump, ASaveOfAHundredThousandRowsDumpsInWellUnderASecond) {
    Engine engine;
    SettingsStore& store = engine.settings();
    store.beginTransaction();
    for (int i = 0; i < 100000; ++i) store.setInt("Extra." + std::to_string(i), i);
    store.commitTransaction();
    const auto start = std::chrono::steady_clock::now();
    const std::string line = StateDump::line(engine);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Looking each key up in the object made this quadratic: minutes here, 7.7 s optimised.
    EXPECT_LT(seconds, 1.0);
    const auto j = nlohmann::json::parse(line);
    EXPECT_EQ(j["saved"].size(), 100000u);
    EXPECT_EQ(j["saved"]["Extra.99999"], 99999);
    EXPECT_TRUE(j["unsaved"].empty());
}

TEST(StateDump, ListsTheNewestAnalyticsEventsAndCountsThemAll) {
    Engine engine;
    for (int i = 0; i < 500; ++i) engine.analytics().customEvent("GameOver", {{"Run", i}});
    const auto j = nlohmann::json::parse(StateDump::line(engine));
    ASSERT_EQ(j["analytics"].size(), StateDump::kMaxAnalytics);
    EXPECT_EQ(j["analytics"].front()["params"]["Run"], 500 - static_cast<int>(StateDump::kMaxAnalytics));
    EXPECT_EQ(j["analytics"].back()["params"]["Run"], 499);
    EXPECT_EQ(j["analyticsSent"], 500);
}

}  // namespace
}  // namespace lh
