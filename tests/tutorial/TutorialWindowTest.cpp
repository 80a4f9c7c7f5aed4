// The hint window: each hint operation fires its one trigger, the swipe hint's choice of
// direction, a hint chosen before the window's first frame, a window switched off and on, the
// hand moving in real time while the game crawls, and a tap hint on the control it asks for.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/Animator.h"
#include "platform/Template.h"
#include "tutorial/LessonFixture.h"

namespace lh {
namespace {

class TutorialWindowTest : public LessonFixture {
protected:
    void SetUp() override {
        LessonFixture::SetUp();
        presetLessonsDone();
        startGame();
    }
    // A fresh hint window on the canvas, as the lessons open one.
    TutorialWindow* openWindow() {
        GameObject* w =
            engine().scene().instantiate(*lessons().tutorialWindowPrefab, Vec3(0), identityQuat());
        w->transform().setParent(&cm().canvas->transform(), false);
        return w->getComponent<TutorialWindow>();
    }
};

TEST_F(TutorialWindowTest, EachHintFiresItsOwnTriggerAndNoOther) {
    struct Case {
        const char* trigger;
        std::function<void(TutorialWindow&)> show;
        bool pointsAtSomething;  // a tap hint shows only over its control, here the menu's
    };
    const Case cases[] = {
        {"upMove", [](TutorialWindow& w) { w.showMove(true, false, false, false); }, true},
        // The box itself is the control, and here it waits out its hour: nothing to point at.
        {"cyberboxClick", [](TutorialWindow& w) { w.showCyberBoxClick(); }, false},
        {"upgradeStoreClick", [](TutorialWindow& w) { w.showUpgradeStoreClick(); }, true},
        {"nextDeviceClick", [](TutorialWindow& w) { w.showNextDeviceClick(); }, false},
        {"buyDeviceClick", [](TutorialWindow& w) { w.showBuyDeviceClick(); }, false},
        {"shootClick", [](TutorialWindow& w) { w.showShootClick(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        TutorialWindow* w = openWindow();
        // Chosen at once, before the window's animator has had a frame.
        c.show(*w);
        EXPECT_EQ(w->trigger(), c.trigger);
        step();
        EXPECT_TRUE(w->animator->isInState(c.trigger));
        step(60);
        EXPECT_TRUE(w->animator->isInState(c.trigger)) << "no second trigger waits to move it on";
        // Only the chosen hint's pictures show.
        for (std::string_view other : TutorialWindow::kTriggers) {
            GameObject* g = w->gameObject().findChild(other);
            ASSERT_TRUE(g);
            const bool shows = other == c.trigger && c.pointsAtSomething;
            EXPECT_EQ(g->transform().localScale().x, shows ? 1.0f : 0.0f) << other;
        }
        engine().scene().destroy(&w->gameObject());
        step();
    }
}

TEST_F(TutorialWindowTest, TheSwipeHintShowsTheFirstDirectionInTheOrderUpRightDownLeft) {
    struct Case {
        bool up, right, down, left;
        const char* trigger;
    };
    const Case cases[] = {
        {true, true, true, true, "upMove"},       {false, true, true, true, "rightMove"},
        {false, false, true, true, "downMove"},   {false, false, false, true, "leftMove"},
        {false, false, false, false, "leftMove"}, {true, false, false, false, "upMove"},
        {false, true, false, false, "rightMove"}, {false, false, true, false, "downMove"},
        {true, false, true, false, "upMove"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.up << c.right << c.down << c.left);
        TutorialWindow* w = openWindow();
        w->showMove(c.up, c.right, c.down, c.left);
        step();
        EXPECT_EQ(w->trigger(), c.trigger);
        EXPECT_TRUE(w->animator->isInState(c.trigger));
        engine().scene().destroy(&w->gameObject());
        step();
    }
}

TEST_F(TutorialWindowTest, AWindowSwitchedOffAndOnStillShowsItsHint) {
    TutorialWindow* w = openWindow();
    w->showShootClick();
    step();
    w->gameObject().setActive(false);
    step();
    w->gameObject().setActive(true);  // its animator starts again from the hidden state
    step();
    EXPECT_TRUE(w->animator->isInState("shootClick"));
}

TEST_F(TutorialWindowTest, TheHandSwipesInRealTimeWhileTheGameCrawls) {
    TutorialWindow* w = openWindow();
    w->showMove(false, true, false, false);
    TimeManager::instance()->doSlowPause();
    stepSeconds(0.6f);
    ASSERT_NEAR(timeScale(), 0.03f, 1e-4f);
    GameObject* hand = w->gameObject().findChild("rightMove")->findChild("Hand");
    const float before = hand->transform().localPosition().x;
    stepSeconds(0.2f);
    EXPECT_GT(hand->transform().localPosition().x, before + 50) << "the stroke runs at real speed";
}

TEST_F(TutorialWindowTest, ATapHintPointsAtTheControlItAsksFor) {
    TutorialWindow* w = openWindow();
    w->showUpgradeStoreClick();
    step(2);
    GameObject* target = w->gameObject().findChild("upgradeStoreClick")->findChild("Target");
    const auto at = engine().ui().elementScreenCentre(*target);
    const auto control = ScriptPlayer::clickPoint(engine(), "upgradeStoreButton");
    ASSERT_TRUE(control);
    ASSERT_TRUE(at);
    EXPECT_NEAR(at->x, control->x, 1);
    EXPECT_NEAR(at->y, control->y, 1);
}

TEST_F(TutorialWindowTest, AHintStepsAsideWhileAWindowAsksSomething) {
    TutorialWindow* w = openWindow();
    w->showUpgradeStoreClick();
    step();
    EXPECT_EQ(w->transform().localScale().x, 1);
    pressKey("escape");  // the quit window
    ASSERT_TRUE(topWindow());
    EXPECT_EQ(w->transform().localScale().x, 0);
    ASSERT_TRUE(answer("RedButton"));
    stepSeconds(0.3f);
    EXPECT_EQ(w->transform().localScale().x, 1);
}

}  // namespace
}  // namespace lh
