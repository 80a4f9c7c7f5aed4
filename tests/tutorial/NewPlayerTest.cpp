// A new player's first hours, from an empty save to the first purchase and the first shot,
// played through swipes, taps and clicks where the screen shows each control: the saved flags
// and the wallet after every lesson, every achievement paid once, and a free run at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/WallGenerator.h"
#include "tutorial/LessonFixture.h"

namespace lh {
namespace {

using State = GameManager::State;
using Device = PlayerSettings::Device;

class NewPlayer : public LessonFixture {
protected:
    struct Flags {
        bool movement, crossroad, cyberbox, buy, shoot;
        bool operator==(const Flags&) const = default;
    };
    Flags flags() {
        PlayerSettings& p = saved();
        return {p.tutorialMovementIsComplete(), p.crossroadMovementIsComplete(),
                p.cyberBoxTutorialIsComplete(), p.buyTutorialIsComplete(), p.shootTutorialIsComplete()};
    }
    bool playLocked() { return !cm().playButton->interactable(); }
    // The end of a run: the panel, the run's coins into the wallet, then the windows one by one,
    // each paying what it shows once.
    int collect() {
        EXPECT_TRUE(stepUntil([&] { return shown(cm().scoreCanvasObject); }, 3));
        stepSeconds(0.5f);
        const int before = wallet();
        EXPECT_TRUE(click("collectBtn"));
        stepSeconds(0.2f);
        return wallet() - before;
    }
    void claim(const char* text, int reward) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(stepUntil([&] { return topWindow() != nullptr; }, 5));
        EXPECT_EQ(topWindow()->content.text, text);
        EXPECT_EQ(topWindow()->content.rewardedValue, reward);
        const int before = wallet();
        ASSERT_TRUE(answerRed());
        EXPECT_EQ(wallet(), before + reward);
        stepSeconds(0.5f);
    }
};

TEST_F(NewPlayer, LearnsTheGameInFiveLessonsAndThenPlaysFreely) {
    startGame();
    EXPECT_EQ(flags(), (Flags{false, false, false, false, false}));
    EXPECT_EQ(hint(), "");
    EXPECT_FALSE(shown(cm().countdownCanvas)) << "no box before the movement lesson";

    // The first run: right, jump, and the crossroad's duck.
    ASSERT_TRUE(play());
    playTheMovementLesson();
    EXPECT_TRUE(lessons().tutorialMovementIsComplete);
    waitForTheCrash();
    const int runCoins = collect();
    EXPECT_GE(runCoins, 0);
    claim("Lessons complete", 1000);
    claim("Crossroad complete", 500);
    EXPECT_EQ(flags(), (Flags{true, true, false, false, false}));
    EXPECT_EQ(wallet(), runCoins + 1500);
    EXPECT_FALSE(shown(cm().returnButton)) << "home is the way on, to the box";
    home();

    // The cyber box lesson: only the box answers.
    EXPECT_EQ(hint(), "cyberboxClick");
    EXPECT_TRUE(playLocked());
    EXPECT_FALSE(shown(cm().settingsButton));
    ASSERT_TRUE(click("CyberBox"));
    EXPECT_EQ(gm().state, State::CyberBox);
    EXPECT_EQ(hint(), "");
    EXPECT_TRUE(saved().cyberBoxTutorialIsComplete());
    stepSeconds(1.5f);
    for (int card = 0; card < 3; ++card) {
        SCOPED_TRACE(card);
        ASSERT_TRUE(click("claimButton"));
        stepSeconds(1.2f);
    }
    ASSERT_TRUE(stepUntil([&] { return gm().state == State::MainMenu; }, 3));
    EXPECT_EQ(saved().pliers(), 1);
    EXPECT_EQ(saved().screwdriver(), 1);
    EXPECT_EQ(saved().wrench(), 1);
    EXPECT_EQ(wallet(), runCoins + 1500) << "the lesson's box is free";

    // The buy lesson: the store button, the next device, the buy button.
    step();
    EXPECT_EQ(hint(), "upgradeStoreClick");
    EXPECT_TRUE(playLocked());
    ASSERT_TRUE(click("upgradeStoreButton"));
    ASSERT_TRUE(waitForHint("nextDeviceClick", 1.5f));
    ASSERT_TRUE(click("arrowRight"));
    ASSERT_EQ(hint(), "buyDeviceClick");
    ASSERT_TRUE(click("buyBtn"));
    EXPECT_EQ(flags(), (Flags{true, true, true, true, false}));
    EXPECT_EQ(wallet(), runCoins + 1500 - 150);
    EXPECT_TRUE(saved().hasDevice("Bulldog", Device::Helmet, 0));
    EXPECT_FALSE(playLocked());
    ASSERT_TRUE(click("backBtn"));
    step();
    EXPECT_TRUE(shown(cm().settingsButton));

    // The next run's third set teaches the shot.
    ASSERT_TRUE(play());
    ASSERT_EQ(WallGenerator::instance()->walls.size(), 6u);
    swipeRight();  // past the tall wall of the second set
    ASSERT_TRUE(waitForHint("shootClick"));
    tap();
    EXPECT_EQ(hint(), "");
    EXPECT_TRUE(saved().shootTutorialIsComplete());
    waitForTheCrash();
    const int secondRunCoins = collect();
    claim("FIRST HIT", 500);
    EXPECT_EQ(flags(), (Flags{true, true, true, true, true}));
    EXPECT_EQ(wallet(), runCoins + 1500 - 150 + secondRunCoins + 500);
    EXPECT_TRUE(lessons().unpaidAchievements().empty());
    EXPECT_FALSE(engine().settings().hasKey("Achivments.Queue"));

    // A normal run: no lesson, every swipe and the tap at once, and no slow pause.
    ASSERT_TRUE(stepUntil([&] { return shown(cm().returnButton); }, 2));
    ASSERT_TRUE(click("returnBtn"));
    ASSERT_TRUE(stepUntil([&] { return live(); }, 4));
    EXPECT_TRUE(allDirections(true));
    EXPECT_TRUE(swipes().clickEnabled);
    swipeLeft();
    EXPECT_EQ(dog().trackPos, DogController::TrackPos::Left);
    stepSeconds(2);
    EXPECT_EQ(hint(), "");
    EXPECT_EQ(timeScale(), 1);
    EXPECT_TRUE(lessons().achievements.empty());
}

}  // namespace
}  // namespace lh
