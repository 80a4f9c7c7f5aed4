// The achievement windows of the lessons: a window the player has not answered when the game
// is closed comes back at the next start and is paid once; a second press or a video that
// finishes after the claim pays nothing more; the shooting window marks no other lesson done.
#include <gtest/gtest.h>

#include <string>

#include "platform/Ads.h"
#include "tutorial/LessonFixture.h"

namespace lh {
namespace {

using A = TutorialManager::Achievement;

// Adds two readers to the lesson fixture, one for the window on top and one for the saved queue.
// The tests fill the queue, by playing the lesson or by calling queueAchievement, then answer the
// windows and compare the wallet with a value read just before.
class AchievementQueue : public LessonFixture {
protected:
    std::string topText() { return topWindow() ? topWindow()->content.text : std::string(); }
    // The key has to be spelled exactly as the game stores it. The restart test expects it to be
    // gone, not merely empty, once both windows are paid.
    bool queueSaved() { return engine().settings().hasKey("Achivments.Queue"); }
};

TEST_F(AchievementQueue, AWindowLeftUnansweredComesBackAfterARestartAndIsPaidOnce) {
    SaveFolder folder;
    keepSaveIn(folder.path);
    startGame();
    ASSERT_TRUE(play());
    playTheMovementLesson();
    ASSERT_TRUE(stepUntil([&] { return shown(cm().scoreCanvasObject); }, 60));
    stepSeconds(0.5f);
    ASSERT_TRUE(click("collectBtn"));
    ASSERT_TRUE(stepUntil([&] { return topWindow(); }, 5));
    ASSERT_EQ(topText(), "Lessons complete");
    // Read after the run's coins are collected and before any window is answered, so the later
    // differences are rewards alone: 1000 after the first window, 1000 + 500 = 1500 after the
    // second.
    const int wallet0 = wallet();

    relaunch();  // closed with the window open
    EXPECT_FALSE(saved().tutorialMovementIsComplete());
    EXPECT_TRUE(lessons().tutorialMovementIsComplete) << "the lesson is not taught again";
    EXPECT_TRUE(lessons().crossroadMovementIsComplete);
    ASSERT_EQ(topText(), "Lessons complete") << "the menu shows it at once";
    ASSERT_TRUE(answerRed());
    EXPECT_EQ(wallet(), wallet0 + 1000);
    EXPECT_TRUE(saved().tutorialMovementIsComplete());
    stepSeconds(0.5f);
    ASSERT_EQ(topText(), "Crossroad complete");
    ASSERT_TRUE(answerRed());
    EXPECT_EQ(wallet(), wallet0 + 1500);
    EXPECT_TRUE(saved().crossroadMovementIsComplete());
    EXPECT_FALSE(queueSaved()) << "nothing is left to pay";
    stepSeconds(0.5f);
    EXPECT_EQ(topWindow(), nullptr);

    relaunch();
    EXPECT_EQ(topWindow(), nullptr);
    EXPECT_TRUE(lessons().achievements.empty());
    EXPECT_EQ(wallet(), wallet0 + 1500);
}

TEST_F(AchievementQueue, ASecondPressOrALateVideoPaysNothingMore) {
    presetLessonsDone();
    startGame();
    struct Case {
        const char* first;
        const char* second;
    };
    for (const Case c : {Case{"RedButton", "RedButton"}, Case{"GreenButton", "RedButton"},
                         Case{"RedButton", "GreenButton"}}) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
        const int before = wallet();
        lessons().queueAchievement(A::FirstHit);
        gm().showAchievements();
        step();
        // Set before the press, because the press on the green button may already start the video.
        engine().ads().setNextOutcome(AdsService::Outcome::Finished);
        ASSERT_TRUE(answer(c.first));
        answer(c.second);  // at once, on the window while it closes or waits for its video
        stepSeconds(2);
        const int paid = wallet() - before;
        EXPECT_TRUE(paid == 500 || paid == 1000) << paid;
        EXPECT_TRUE(lessons().unpaidAchievements().empty());
        // A window left open would be the one topWindow() finds in the next pass, so each is
        // dismissed first.
        while (topWindow()) {
            answer("OkButton");
            stepSeconds(0.5f);
        }
    }
}

TEST_F(AchievementQueue, TheShootingWindowPaysAndMarksNoOtherLessonDone) {
    // Both flags start at 0, so a claim that set either of them would show below; with the lessons
    // preset as done it could not be seen.
    presetInts = {{"Tutorial.MovementIsComplete", 0}, {"Tutorial.CrossroadIsComplete", 0}};
    startGame();
    for (const char* button : {"RedButton", "GreenButton"}) {
        SCOPED_TRACE(button);
        const int before = wallet();
        lessons().queueAchievement(A::FirstHit);
        gm().showAchievements();
        step();
        EXPECT_EQ(topText(), "FIRST HIT");
        EXPECT_EQ(topWindow()->content.rewardedValue, 500);
        engine().ads().setNextOutcome(AdsService::Outcome::Finished);
        ASSERT_TRUE(answer(button));
        stepSeconds(2);
        // Red pays the window's 500 as it stands; green, with its video finished, pays 2 x 500 =
        // 1000.
        EXPECT_EQ(wallet() - before, std::string(button) == "RedButton" ? 500 : 1000);
        EXPECT_TRUE(saved().shootTutorialIsComplete());
        EXPECT_FALSE(saved().crossroadMovementIsComplete()) << "the crossroad lesson is still to come";
        EXPECT_FALSE(saved().tutorialMovementIsComplete());
    }
}

TEST_F(AchievementQueue, TheSameAchievementIsNeverQueuedTwice) {
    presetLessonsDone();
    startGame();
    lessons().queueAchievement(A::Crossroad);
    lessons().queueAchievement(A::Crossroad);
    EXPECT_EQ(lessons().achievements.size(), 1u);
    // The queue reaches the settings as it is filled, before a window is shown, which is what lets
    // a window outlive a closed game. A duplicate would show here as a second name.
    EXPECT_EQ(engine().settings().getString("Achivments.Queue"), "Crossroad");
}

}  // namespace
}  // namespace lh
