// tests/scripts/first-hour.txt played by the lanehound executable on an empty save, as a tool
// outside the game plays it: a new player reaches the second run, the pet shop once the lessons
// open it, and the pause panel in the lesson run, a continued run and a return run; every crash
// is counted once and the first best is presented before the next run.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameProcess.h"

namespace lh {
namespace {

using Json = nlohmann::json;

class FirstHourScript : public test::ScratchTest {
protected:
    static bool paused(const Json& d) {
        return d["ui"]["pausePanel"]["active"].get<bool>() && d["timeScale"].get<float>() == 0;
    }
    static int runs(const Json& d) { return d["saved"]["Settings.RunCount"].get<int>(); }
};

TEST_F(FirstHourScript, ANewPlayerReachesTheSecondRunThePetShopAndThePauseInEveryKindOfRun) {
    const test::ProcessResult r =
        test::playScript("first-hour.txt", m_tmp / "data", m_tmp, "--now 2026-06-01T12:00 --state-json");
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<Json> d = r.states();
    ASSERT_EQ(d.size(), 12u);

    // The lesson run: its first hint, then a pause in the middle of it.
    EXPECT_EQ(d[0]["tutorial"]["hint"], "rightMove");
    EXPECT_TRUE(paused(d[1])) << "the pause panel in the lesson run";
    EXPECT_EQ(d[1]["state"], "Play");
    // Its crash opens the panel, counts one run and sets the first best.
    EXPECT_TRUE(d[2]["panel"]["shown"].get<bool>());
    EXPECT_EQ(d[2]["panel"]["video"], "continue");
    EXPECT_EQ(runs(d[2]), 1);
    EXPECT_GT(d[2]["saved"]["Settings.BestScore"].get<int>(), 0);
    // The continued run, paused, and its own crash.
    EXPECT_TRUE(paused(d[3])) << "the pause panel in a continued run";
    EXPECT_FALSE(d[3]["panel"]["shown"].get<bool>());
    EXPECT_EQ(d[4]["panel"]["video"], "double");
    EXPECT_EQ(runs(d[4]), 2);
    // Home: the box lesson leads; the record waits while it does.
    EXPECT_EQ(d[5]["state"], "MainMenu");
    EXPECT_EQ(d[5]["tutorial"]["hint"], "cyberboxClick");
    EXPECT_FALSE(d[5]["panel"]["shown"].get<bool>()) << "no run goes on in the menu";
    EXPECT_EQ(d[5]["roadSpeed"], 0);
    // After the menu's lessons the board shows the saved best and PLAY answers.
    EXPECT_EQ(d[6]["saved"]["Tutorial.BuyTutorialIsComplete"], 1);
    EXPECT_TRUE(d[6]["ui"]["bestScoreValue"]["active"].get<bool>());
    EXPECT_EQ(d[6]["ui"]["bestScoreValue"]["text"],
              std::to_string(d[6]["saved"]["Settings.BestScore"].get<int>()));
    EXPECT_TRUE(d[6]["ui"]["playButton"]["interactable"].get<bool>());
    // The pet shop, open now, shows the next dog.
    EXPECT_EQ(d[7]["state"], "PetShop");
    EXPECT_EQ(d[7]["dog"]["name"], "Dachshund");
    // The next run (the shooting lesson's) ends in a crash; AGAIN starts a return run, paused.
    EXPECT_EQ(runs(d[8]), 3);
    EXPECT_EQ(d[8]["saved"]["Tutorial.ShootTutorialIsComplete"], 1);
    EXPECT_TRUE(paused(d[9])) << "the pause panel in a return run";
    EXPECT_EQ(d[9]["state"], "Play");
    EXPECT_EQ(d[9]["dog"]["name"], "Bulldog") << "the saved dog runs, not the one last shown in the shop";
    EXPECT_EQ(d[10]["timeScale"], 1);
    EXPECT_TRUE(d[10]["swipeEnabled"].get<bool>());
    EXPECT_EQ(runs(d[11]), 3) << "the return run is still going";
}

}  // namespace
}  // namespace lh
