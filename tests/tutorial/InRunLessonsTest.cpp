// The lessons of a run, played by a new player through swipes and taps: the three movement
// steps and the crossroad of the first run, the thresholds, a lesson cut short by a crash or
// by leaving the run and the normal run after it, the pause in the middle of a step, and the
// shooting lesson of the run after the purchase; a step cut short and the run continued.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Ads.h"
#include "platform/Physics.h"
#include "run/RoadGenerator.h"
#include "run/WallGenerator.h"
#include "tutorial/LessonFixture.h"

namespace lh {
namespace {

using Lane = DogController::TrackPos;

// Reads what a movement lesson leaves in the game: the queued achievements, the flying coins, and
// the hint, listener, slow pause and flags that must be cleared when a step ends. The tests play
// up to a hint, end the step by a swipe, a crash, the pause menu or a restart, and then check that
// the game is back in a state from which the lesson can go on or start over.
class InRunLessons : public LessonFixture {
protected:
    // Copies the texts in queue order, so comparing the result with a list checks the order of the
    // windows as well as their number.
    std::vector<std::string> queued() {
        std::vector<std::string> out;
        for (const InfoWindowStruct& a : lessons().achievements) out.push_back(a.text);
        return out;
    }
    int coinIcons() {
        int n = 0;
        // Empty slots are skipped, and so are coins already asked to be destroyed, which may still
        // be in the list for a while. The parent check leaves out objects of the same name
        // elsewhere in the scene.
        for (GameObject* o : engine().scene().objects())
            n += o && !o->destroyRequested() && o->name() == "CoinIconFlying" && o->parent() == cm().canvas;
        return n;
    }
    // A lesson that ended, however it ended, leaves nothing behind.
    void expectNothingLeftOfTheLesson() {
        EXPECT_EQ(hint(), "");
        // lessonListeners() takes the dog's own listener off the count, so 0 means that only the
        // dog still hears swipes. A listener left behind would react to swipes in later steps and
        // runs.
        EXPECT_EQ(lessonListeners(), 0u) << "the lesson's swipe listener is gone";
        EXPECT_FALSE(slowPaused());
        EXPECT_EQ(timeScale(), 1);
        EXPECT_FALSE(lessons().movementStepOpen());
        EXPECT_FALSE(lessons().isCrossroadMovement);
    }
};

TEST_F(InRunLessons, TheFirstRunTeachesRightJumpAndTheCrossroadDuckOneSwipeAtATime) {
    startGame();
    EXPECT_TRUE(allDirections(false)) << "no steering before the lesson";
    ASSERT_TRUE(play());
    swipeLeft();
    EXPECT_EQ(dog().trackPos, Lane::Center) << "an untaught swipe does nothing";

    // Step one opens at 6 steps, not 5.
    ASSERT_TRUE(stepUntil([&] { return score() >= 5; }, 5));
    EXPECT_EQ(hint(), "");
    ASSERT_TRUE(waitForHint("rightMove", 2));
    EXPECT_EQ(score(), 6);
    EXPECT_EQ(lessons().movementPart, 1);
    stepSeconds(0.6f);
    EXPECT_NEAR(timeScale(), 0.03f, 1e-4f) << "the run slows nearly to a stop";
    EXPECT_TRUE(swipes().swipeRightEnabled);
    EXPECT_FALSE(swipes().swipeLeftEnabled || swipes().swipeUpEnabled || swipes().swipeDownEnabled);
    // A wrong swipe is tried while the step waits: it must neither close the hint nor use the step
    // up, or the right swipe below would have nothing to answer.
    swipeUp();
    EXPECT_EQ(hint(), "rightMove") << "only the taught swipe ends the step";
    swipeRight();
    EXPECT_EQ(dog().trackPos, Lane::Right);
    expectNothingLeftOfTheLesson();
    // The swipe ends the step at once, but the direction flags are read one frame later, when the
    // game has had a chance to switch them. They must still be off, since two steps are to come.
    step();
    EXPECT_TRUE(allDirections(false)) << "between the steps the dog is not steered";

    ASSERT_TRUE(waitForHint("upMove"));
    EXPECT_GT(score(), 14);
    EXPECT_EQ(lessons().movementPart, 2);
    stepSeconds(0.6f);
    swipeUp();
    EXPECT_EQ(hint(), "");

    // The lesson volume ahead of the dog meets the first crossroad before the third threshold:
    // the crossroad lesson is the third step.
    ASSERT_TRUE(waitForHint("downMove"));
    // The third threshold is 26, so a score of at most 25 shows that the crossroad, not the score,
    // opened this hint.
    EXPECT_LE(score(), 25);
    EXPECT_TRUE(lessons().isCrossroadMovement);
    EXPECT_FALSE(RoadGenerator::instance()->movementTutorialComplete());
    stepSeconds(0.6f);
    swipeDown();
    expectNothingLeftOfTheLesson();
    EXPECT_TRUE(lessons().tutorialMovementIsComplete);
    EXPECT_TRUE(lessons().crossroadMovementIsComplete);
    EXPECT_TRUE(RoadGenerator::instance()->movementTutorialComplete()) << "the road follows at once";
    // Each flag exists twice: the lesson manager's copy turns true with the last swipe, the saved
    // one only when its window is claimed. Until then the queue is what remembers the reward.
    EXPECT_FALSE(saved().tutorialMovementIsComplete()) << "saved when the reward is claimed";
    EXPECT_FALSE(saved().crossroadMovementIsComplete());
    EXPECT_EQ(queued(), (std::vector<std::string>{"Lessons complete", "Crossroad complete"}));
    step(5);
    EXPECT_TRUE(allDirections(true)) << "the player steers freely now";
    // A swipe moves the dog one lane, so the result depends on where it starts: from Right it
    // lands in Center, from Center it would land in Left.
    EXPECT_TRUE(stepUntil([&] { return dog().trackPos == Lane::Right; }, 1));
    swipeLeft();
    EXPECT_EQ(dog().trackPos, Lane::Center);

    // The run ends; the windows pay 1000 and 500 and save the flags.
    waitForTheCrash();
    ASSERT_TRUE(stepUntil([&] { return shown(cm().scoreCanvasObject); }, 3));
    stepSeconds(0.5f);
    ASSERT_TRUE(click("collectBtn"));
    ASSERT_TRUE(stepUntil([&] { return topWindow(); }, 5));
    // Taken after the run's coins are in the wallet, so the sums below do not depend on how many
    // coins the run gave.
    const int collected = wallet();
    EXPECT_EQ(topWindow()->content.text, "Lessons complete");
    EXPECT_EQ(topWindow()->content.rewardedValue, 1000);
    ASSERT_TRUE(answerRed());
    EXPECT_TRUE(saved().tutorialMovementIsComplete());
    EXPECT_EQ(wallet(), collected + 1000);
    // Counted right after the claim, while the coins are still in flight; the same count has to be
    // 0 once they have had time to arrive.
    EXPECT_GE(coinIcons(), 20) << "the coin shower";
    EXPECT_LE(coinIcons(), 31);
    stepSeconds(0.5f);
    EXPECT_EQ(topWindow()->content.text, "Crossroad complete");
    ASSERT_TRUE(answerRed());
    EXPECT_TRUE(saved().crossroadMovementIsComplete());
    EXPECT_EQ(wallet(), collected + 1500);
    stepSeconds(2);
    EXPECT_EQ(coinIcons(), 0) << "every coin arrives and goes";
    EXPECT_TRUE(shown(cm().homeButton));
}

// Sets the number of started steps and the score by hand instead of running there, so both sides
// of each threshold can be tried: 5 and 6, 14 and 15, 25 and 26.
TEST_F(InRunLessons, EachThresholdOpensOnlyTheStepDue) {
    struct Case {
        int part;   // steps started before
        int steps;  // the score the road reaches
        const char* hint;
    };
    // The rows with 40 lie beyond all three thresholds and still open a single step, the one that
    // follows movementPart. With part 0 that is rightMove, although upMove and downMove would be
    // due by score alone.
    const Case cases[] = {
        {0, 5, ""},        {0, 6, "rightMove"}, {0, 40, "rightMove"}, {1, 14, ""},
        {1, 15, "upMove"}, {1, 40, "upMove"},   {2, 25, ""},          {2, 26, "downMove"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.part << " at " << c.steps);
        // Run again for each row, because an open hint and a raised movementPart would otherwise
        // carry over into the next one.
        SetUp();
        startGame();
        ASSERT_TRUE(play());
        clearRoad();
        lessons().movementPart = c.part;
        RoadGenerator::instance()->steps = static_cast<float>(c.steps);
        step(2);
        EXPECT_EQ(hint(), c.hint);
        // The counter goes up when a step opens, not when it is swiped: part 0 at 6 steps becomes
        // 1, while part 1 at 14 steps stays 1.
        EXPECT_EQ(lessons().movementPart, c.part + (std::string(c.hint).empty() ? 0 : 1));
    }
}

TEST_F(InRunLessons, ACrashInTheMiddleOfAStepEndsItAndTheNextRunTeachesFromTheStart) {
    startGame();
    ASSERT_TRUE(play());
    ASSERT_TRUE(waitForHint("rightMove"));
    waitForTheCrash();  // into the tall wall ahead, never swiped
    step();
    expectNothingLeftOfTheLesson();
    // Called directly, as if the dog met a crossroad after the crash. The call must do nothing, or
    // a hint and a slow pause would open over the end of the run.
    lessons().tutorialCrossroadStart();
    EXPECT_EQ(hint(), "") << "no crossroad lesson after a crash";
    collectAndClaim();
    EXPECT_TRUE(lessons().achievements.empty());
    home();
    // Back at 0, the next run starts with rightMove at 6 steps. Left at 1, it would wait for 15
    // steps and open upMove, and the first step would never be taught.
    EXPECT_EQ(lessons().movementPart, 0);

    ASSERT_TRUE(play());
    playTheMovementLesson();
    EXPECT_TRUE(lessons().tutorialMovementIsComplete);
    EXPECT_EQ(lessons().achievements.size(), 2u) << "each achievement once";
    step(5);
    EXPECT_TRUE(allDirections(true));
    collectAndClaim();
    // The two rewards make 1500; the comparison is open upwards because both runs may add coins of
    // their own.
    EXPECT_GE(wallet(), 1500);
    EXPECT_TRUE(saved().tutorialMovementIsComplete());
    EXPECT_TRUE(saved().crossroadMovementIsComplete());
}

TEST_F(InRunLessons, AStepCutShortByACrashIsTaughtAgainWhenTheRunIsContinued) {
    startGame();
    ASSERT_TRUE(play());
    ASSERT_TRUE(waitForHint("rightMove"));
    waitForTheCrash();
    ASSERT_TRUE(stepUntil([&] { return shown(cm().scoreCanvasObject); }, 3));
    stepSeconds(0.5f);
    ASSERT_TRUE(click("collectBtn"));
    ASSERT_TRUE(stepUntil([&] { return shown(cm().homeButton); }, 5));
    // The continue button plays a video, so its outcome has to be chosen before the click.
    engine().ads().setNextOutcome(AdsService::Outcome::Finished);
    ASSERT_TRUE(click("rewardedBtnToContinue"));
    ASSERT_TRUE(stepUntil([&] { return live(); }, 3)) << "the run goes on";
    ASSERT_TRUE(waitForHint("rightMove", 1)) << "the step the crash cut short comes again";
    // Still 1, not 2: the step is opened a second time but counted once, so upMove remains the
    // next one due.
    EXPECT_EQ(lessons().movementPart, 1);
    EXPECT_EQ(lessonListeners(), 1u) << "one listener, not one per attempt";
    stepSeconds(0.6f);
    swipeRight();
    EXPECT_EQ(hint(), "");
    EXPECT_EQ(lessonListeners(), 0u);
}

TEST_F(InRunLessons, ACrashInTheCrossroadLessonLeavesItForTheNextRun) {
    // The menu's lessons behind the player already, so that a normal run can follow.
    presetInts = {{"Tutorial.CyberboxIsComplete", 1},
                  {"Tutorial.BuyTutorialIsComplete", 1},
                  {"Tutorial.ShootTutorialIsComplete", 1}};
    startGame();
    ASSERT_TRUE(play());
    ASSERT_TRUE(waitForHint("rightMove"));
    stepSeconds(0.6f);
    swipeRight();
    ASSERT_TRUE(waitForHint("upMove"));
    stepSeconds(0.6f);
    swipeUp();
    ASSERT_TRUE(waitForHint("downMove"));
    // downMove can also come from the score threshold. This makes sure the crash below cuts short
    // the crossroad lesson and not a plain third step.
    ASSERT_TRUE(lessons().isCrossroadMovement);
    waitForTheCrash();  // under the bar without ducking
    step();
    expectNothingLeftOfTheLesson();
    EXPECT_FALSE(lessons().crossroadMovementIsComplete);
    // The crossroad stood in for the third movement step, so failing it leaves the movement lesson
    // unfinished too, and the next run has to teach all three steps.
    EXPECT_FALSE(lessons().tutorialMovementIsComplete);
    collectAndClaim();
    home();

    ASSERT_TRUE(play());
    playTheMovementLesson();
    EXPECT_EQ(lessons().achievements.size(), 2u);
    collectAndClaim();
    EXPECT_TRUE(saved().crossroadMovementIsComplete());
    home();

    // A normal run: no hint, free steering at once.
    ASSERT_TRUE(play());
    // Checked with no frames in between, unlike after a lesson, where a few frames pass before the
    // directions are read.
    EXPECT_TRUE(allDirections(true));
    swipeLeft();
    EXPECT_EQ(dog().trackPos, Lane::Left);
    stepSeconds(3);
    EXPECT_EQ(hint(), "");
    EXPECT_EQ(timeScale(), 1);
    EXPECT_EQ(lessonListeners(), 0u);
}

TEST_F(InRunLessons, LeavingTheRunFromThePauseEndsTheStepAndThePausePanelKeepsTheSlowPause) {
    startGame();
    ASSERT_TRUE(play());
    ASSERT_TRUE(waitForHint("rightMove"));
    stepSeconds(0.6f);
    // Pause and play on: the step still waits, in its slow pause.
    ASSERT_TRUE(click("pauseBtn"));
    // The pause panel stops time fully, on top of the slow pause. Playing on must return to 0.03
    // and not to 1, or the dog would run at full speed with the hint still open.
    EXPECT_EQ(timeScale(), 0);
    EXPECT_EQ(hint(), "rightMove");
    ASSERT_TRUE(click("pausePlayBtn"));
    stepSeconds(0.6f);
    EXPECT_TRUE(slowPaused());
    EXPECT_NEAR(timeScale(), 0.03f, 1e-4f);
    // Pause and home.
    ASSERT_TRUE(click("pauseBtn"));
    ASSERT_TRUE(click("pauseHomeBtn"));
    step();
    EXPECT_EQ(gm().state, GameManager::State::MainMenu);
    expectNothingLeftOfTheLesson();
    EXPECT_EQ(lessons().movementPart, 0);
    stepSeconds(1);
    ASSERT_TRUE(play());
    ASSERT_TRUE(waitForHint("rightMove")) << "the lesson starts again";
}

// Progress inside the lesson is not kept across a restart: the player leaves at the second step,
// and the next run opens rightMove again and counts it as step 1.
TEST_F(InRunLessons, AGameQuitInTheMiddleOfTheLessonStartsItAgain) {
    SaveFolder folder;
    keepSaveIn(folder.path);
    startGame();
    ASSERT_TRUE(play());
    ASSERT_TRUE(waitForHint("rightMove"));
    stepSeconds(0.6f);
    swipeRight();
    ASSERT_TRUE(waitForHint("upMove"));
    relaunch();
    EXPECT_FALSE(lessons().tutorialMovementIsComplete);
    EXPECT_TRUE(lessons().achievements.empty());
    ASSERT_TRUE(play());
    ASSERT_TRUE(waitForHint("rightMove"));
    EXPECT_EQ(lessons().movementPart, 1);
}

// Starts each test with every lesson but the shooting one done, and reads the obstacle sets in
// front of the dog. The lesson belongs to the third set, so the tests swipe past the second, wait
// for the hint and then either shoot or crash.
class ShootingLesson : public LessonFixture {
protected:
    void SetUp() override {
        LessonFixture::SetUp();
        presetLessonsDone();
        // Relies on presetLessonsDone() putting the shooting flag last in presetInts; with another
        // order a different lesson would be left open.
        presetInts.pop_back();  // every lesson but the shooting one
    }
    // The start sets of a run, nearest first.
    std::vector<std::string> sets() {
        std::vector<std::string> out;
        // Sets whose object is gone are skipped, so the positions count from the nearest one left.
        // The tests therefore read the list right after the run starts, when index 2 is the third
        // set.
        for (auto& w : WallGenerator::instance()->walls)
            if (GameObject* o = w.get()) out.push_back(o->name());
        return out;
    }
};

TEST_F(ShootingLesson, TheThirdSetTeachesTheTapAndTheShotEndsTheLesson) {
    startGame();
    ASSERT_FALSE(saved().shootTutorialIsComplete());
    ASSERT_TRUE(play());
    ASSERT_EQ(sets().at(2), "StartShootingLesson");
    EXPECT_FALSE(swipes().clickEnabled) << "no shots before the lesson";
    swipeRight();  // past the second set's tall wall
    ASSERT_TRUE(waitForHint("shootClick"));
    EXPECT_EQ(dog().availableFireCount, 1) << "a dog with no laser device gets the lesson's shot";
    stepSeconds(0.6f);
    EXPECT_NEAR(timeScale(), 0.03f, 1e-4f);
    EXPECT_TRUE(allDirections(false));
    EXPECT_TRUE(swipes().clickEnabled);
    swipeLeft();  // any stroke is a tap now
    // The stroke went left, yet the lane is unchanged: with the four directions off and taps on,
    // it fired the laser and did not steer.
    EXPECT_EQ(dog().trackPos, Lane::Right);
    EXPECT_TRUE(dog().laserObject) << "the laser flies";
    EXPECT_EQ(hint(), "");
    // This flag is saved by the shot itself, while the movement flags wait for their windows to be
    // claimed.
    EXPECT_TRUE(saved().shootTutorialIsComplete());
    EXPECT_EQ(timeScale(), 1);
    EXPECT_TRUE(allDirections(true));
    ASSERT_EQ(lessons().achievements.size(), 1u);
    EXPECT_EQ(lessons().achievements[0].text, "FIRST HIT");
    // The laser clears the dog's lane: the run goes on past the set.
    stepSeconds(1.5f);
    EXPECT_TRUE(live());
}

TEST_F(ShootingLesson, ACrashInTheLessonTurnsTapsOffAndTheNextRunHasTheLessonAgain) {
    startGame();
    ASSERT_TRUE(play());
    swipeRight();
    ASSERT_TRUE(waitForHint("shootClick"));
    ASSERT_TRUE(stepUntil([&] { return !live(); }, 60));
    step();
    EXPECT_EQ(hint(), "");
    EXPECT_FALSE(swipes().clickEnabled);
    // Steering comes back here, unlike after a crash in the movement lesson, because this player
    // has already learned the swipes. Only the tap stays off until the lesson is done.
    EXPECT_TRUE(allDirections(true));
    EXPECT_EQ(timeScale(), 1);
    EXPECT_FALSE(saved().shootTutorialIsComplete());
    collectAndClaim();
    // This button leads straight into the next run without the menu, so the lesson has to be set
    // up again on that path too.
    ASSERT_TRUE(click("returnBtn"));
    ASSERT_TRUE(stepUntil([&] { return live(); }, 4));
    EXPECT_EQ(sets().at(2), "StartShootingLesson");
}

}  // namespace
}  // namespace lh
