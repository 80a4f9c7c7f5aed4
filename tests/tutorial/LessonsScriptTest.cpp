// tests/scripts/lessons.txt played by the lanehound executable on an empty save, as a tool
// outside the game plays it: the hint of each step, the flags and the wallet after each lesson,
// every achievement paid once, and a free run at the end.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameProcess.h"

namespace lh {
namespace {

using Json = nlohmann::json;

class LessonsScript : public test::ScratchTest {
protected:
    // The five lesson flags as saved, movement first: "11000".
    static std::string flags(const Json& d) {
        std::string out;
        for (const char* k :
             {"Tutorial.MovementIsComplete", "Tutorial.CrossroadIsComplete", "Tutorial.CyberboxIsComplete",
              "Tutorial.BuyTutorialIsComplete", "Tutorial.ShootTutorialIsComplete"})
            out += std::to_string(d["saved"][k].get<int>());
        return out;
    }
    static int coins(const Json& d) { return d["saved"]["Settings.Coins"].get<int>(); }
};

TEST_F(LessonsScript, ANewPlayerLearnsTheFiveLessonsAndPlaysFreely) {
    const test::ProcessResult r =
        test::playScript("lessons.txt", m_tmp / "data", m_tmp, "--now 2026-06-01T12:00 --state-json");
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<Json> d = r.states();
    ASSERT_EQ(d.size(), 12u);

    // The first run's steps, each holding the run nearly still with only its swipe on.
    EXPECT_EQ(d[0]["tutorial"]["hint"], "rightMove");
    EXPECT_LT(d[0]["timeScale"].get<float>(), 0.05f);
    EXPECT_EQ(d[0]["swipe"],
              (Json{{"left", false}, {"right", true}, {"up", false}, {"down", false}, {"tap", false}}));
    EXPECT_EQ(d[1]["tutorial"]["hint"], "downMove");
    EXPECT_TRUE(d[1]["tutorial"]["crossroadLesson"].get<bool>());
    EXPECT_EQ(d[2]["tutorial"]["achivments"], (Json{"Lessons complete", "Crossroad complete"}));
    EXPECT_EQ(flags(d[2]), "00000") << "saved when claimed";
    // Claimed: 1000 and 500 on the run's coins.
    EXPECT_EQ(flags(d[3]), "11000");
    const int firstRun = coins(d[3]) - 1500;
    EXPECT_GE(firstRun, 0);
    // The menu's lessons: the box, then the store; the play button waits for the purchase.
    EXPECT_EQ(d[4]["tutorial"]["hint"], "cyberboxClick");
    EXPECT_FALSE(d[4]["ui"]["playButton"]["interactable"].get<bool>());
    EXPECT_EQ(d[5]["tutorial"]["hint"], "upgradeStoreClick");
    EXPECT_EQ(flags(d[5]), "11100");
    EXPECT_EQ(d[5]["saved"]["Settings.Pliers"], 1);
    EXPECT_EQ(coins(d[5]), coins(d[3])) << "the lesson's box is free";
    EXPECT_EQ(flags(d[6]), "11110");
    EXPECT_EQ(coins(d[6]), coins(d[3]) - 150);
    EXPECT_TRUE(d[6]["ui"]["playButton"]["interactable"].get<bool>());
    // The shot.
    EXPECT_EQ(d[7]["tutorial"]["hint"], "shootClick");
    EXPECT_TRUE(d[7]["swipe"]["tap"].get<bool>());
    EXPECT_EQ(flags(d[8]), "11111");
    EXPECT_EQ(d[8]["tutorial"]["unpaid"], (Json{"FirstHit"}));
    // Paid once, and nothing left to pay.
    const int secondRun = coins(d[9]) - coins(d[6]) - 500;
    EXPECT_GE(secondRun, 0);
    EXPECT_EQ(d[9]["tutorial"]["unpaid"], Json::array());
    EXPECT_FALSE(d[9]["saved"].contains("Achivments.Queue"));
    // The free run, and the state when the script is over.
    for (const Json& free : {d[10], d[11]}) {
        EXPECT_EQ(free["state"], "Play");
        EXPECT_TRUE(free["tutorial"]["hint"].is_null());
        EXPECT_EQ(free["timeScale"], 1.0);
        EXPECT_EQ(free["dog"]["lane"], "Left");
        EXPECT_EQ(free["swipe"],
                  (Json{{"left", true}, {"right", true}, {"up", true}, {"down", true}, {"tap", true}}));
        EXPECT_EQ(flags(free), "11111");
        EXPECT_EQ(coins(free), coins(d[9]));
    }
}

}  // namespace
}  // namespace lh
