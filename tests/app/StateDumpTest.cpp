// The state line stays cheap and bounded however long the game has run: its cost grows with
// the size of the save no faster than the save, and it lists only the newest analytics events.
#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "app/StateDump.h"
#include "platform/Analytics.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"

namespace lh {
namespace {

// The processor time this thread has used, in seconds. Unlike the wall clock it does not run
// on while a loaded machine gives the processor to other programs.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct SaveOfSize {
    Engine engine;
    explicit SaveOfSize(int rows) {
        SettingsStore& store = engine.settings();
        store.beginTransaction();
        for (int i = 0; i < rows; ++i) store.setInt("Extra." + std::to_string(i), i);
        store.commitTransaction();
    }
    double dumpSeconds(std::string* line = nullptr) {
        const double start = threadSeconds();
        std::string out = StateDump::line(engine);
        const double spent = threadSeconds() - start;
        if (line) *line = std::move(out);
        return spent;
    }
};

// Looking each key up in the object made the dump quadratic: 7.7 s for 100,000 extra rows. Ten
// times the rows must cost about ten times as much (a quadratic dump would cost a hundred).
// The two sizes take turns and each keeps its fastest dump, so a burst of load on the machine
// (caches, memory bandwidth, the processor's clock) weighs on both alike.
TEST(StateDump, ItsCostGrowsInLineWithTheSave) {
    SaveOfSize small(10000), large(100000);
    std::string line, smallLine;
    double smallBest = 1e9, largeBest = 1e9;
    for (int round = 0; round < 5; ++round) {
        smallBest = std::min(smallBest, small.dumpSeconds(&smallLine));
        largeBest = std::min(largeBest, large.dumpSeconds(&line));
    }
    EXPECT_LT(largeBest, 40 * smallBest)
        << smallBest << " s for 10,000 rows, " << largeBest << " s for 100,000";
    const auto j = nlohmann::json::parse(line);
    EXPECT_EQ(j["saved"].size(), 100000u);
    EXPECT_EQ(j["saved"]["Extra.99999"], 99999);
    EXPECT_TRUE(j["unsaved"].empty());
    EXPECT_EQ(nlohmann::json::parse(smallLine)["saved"].size(), 10000u) << "each dump reads its own save";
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
