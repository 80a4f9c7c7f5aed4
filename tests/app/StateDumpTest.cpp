// The state line stays cheap and bounded however long the game has run: its cost grows with
// the size of the save no faster than the save, and it lists only the newest analytics events.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

#include "app/StateDump.h"
#include "platform/Analytics.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"

namespace lh {
namespace {

// The fastest of three dumps of a save with `rows` extra rows, in seconds.
double dumpSeconds(int rows, std::string* line = nullptr) {
    Engine engine;
    SettingsStore& store = engine.settings();
    store.beginTransaction();
    for (int i = 0; i < rows; ++i) store.setInt("Extra." + std::to_string(i), i);
    store.commitTransaction();
    double best = 1e9;
    for (int n = 0; n < 3; ++n) {
        const auto start = std::chrono::steady_clock::now();
        std::string out = StateDump::line(engine);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (line) *line = std::move(out);
    }
    return best;
}

// Looking each key up in the object made the dump quadratic: 7.7 s for 100,000 extra rows. Ten
// times the rows must cost about ten times as much (a quadratic dump would cost a hundred).
TEST(StateDump, ItsCostGrowsInLineWithTheSave) {
    std::string line;
    const double small = dumpSeconds(10000);
    const double large = dumpSeconds(100000, &line);
    EXPECT_LT(large, 40 * small) << small << " s for 10,000 rows, " << large << " s for 100,000";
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
