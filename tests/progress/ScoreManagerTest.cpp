// The wallet and run counters: setters save and show at once, the tool setters fill their
// circles, and the animated counter's exact steps and real-time waits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/CanvasManager.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "progress/PlayerSettings.h"
#include "progress/ScoreManager.h"
#include "widgets/ProgressBarCircle.h"

namespace lh {
namespace {

// Builds a scene by hand with a real PlayerSettings, a CanvasManager whose labels and circles are
// plain test objects, and the ScoreManager under test. Each test changes values through the
// manager or the save, then compares the saved number with the text on the labels. SetUp runs no
// frame, so a test that wants the first-frame fill out of the way has to tick once before it sets
// up its own values.
struct ScoreManagerTest : ::testing::Test {
    Engine eng;
    PlayerSettings* ps = nullptr;
    CanvasManager* cm = nullptr;
    ScoreManager* sm = nullptr;

    Text* label(const char* name) {
        GameObject* o = eng.scene().createObject(name);
        return o->addComponent<Text>();
    }

    void SetUp() override {
        ps = eng.scene().createObject("PlayerSettings")->addComponent<PlayerSettings>();
        cm = eng.scene().createObject("Canvas")->addComponent<CanvasManager>();
        cm->coinsValue = label("coinsValue");
        cm->diamondsValue = label("diamondsValue");
        cm->curCoinsValue = label("curCoinsValue");
        cm->curScoreValue = label("curScoreValue");
        cm->pliersValueBuyPanel = label("pliersValueBuyPanel");
        cm->screwValueBuyPanel = label("screwValueBuyPanel");
        cm->wrenchValueBuyPanel = label("wrenchValueBuyPanel");
        // The loop runs over the addresses of the canvas fields, so writing through bar stores
        // each new circle in the canvas itself. Every circle gets an Image and its own number
        // label, which the tests later read through bar and text.
        for (ProgressBarCircle** bar : {&cm->pliersProgressBar, &cm->screwProgressBar, &cm->wrenchProgressBar}) {
            GameObject* o = eng.scene().createObject("bar");
            o->addComponent<Image>();
            *bar = o->addComponent<ProgressBarCircle>();
            (*bar)->text = label("barText");
        }
        sm = eng.scene().createObject("ScoreManager")->addComponent<ScoreManager>();
    }

    // Runs frames of `dt` real seconds while recording every new text of `t`.
    std::vector<std::string> record(Text* t, float seconds, float dt = 0.01f) {
        // The text already showing is taken as the starting point and is not recorded. A change is
        // noticed once per tick, so two writes within one frame would come out as a single entry;
        // dt must therefore stay no longer than the wait between steps.
        std::vector<std::string> seen;
        std::string last = t->text();
        for (float at = 0; at < seconds; at += dt) {
            eng.tick(dt);
            if (t->text() != last) seen.push_back(last = t->text());
        }
        return seen;
    }
};

TEST_F(ScoreManagerTest, FirstFrameFillsLabelsFromTheSave) {
    ps->setCoins(321);
    ps->setPliers(4);
    // A deliberately wrong score, to prove that the first frame resets the run score to 0 and does
    // not just display what it finds.
    sm->curScore = 99;
    eng.tick(0.016f);
    EXPECT_EQ(ScoreManager::instance, sm);
    EXPECT_EQ(cm->coinsValue->text(), "321");
    EXPECT_EQ(cm->diamondsValue->text(), "5");
    EXPECT_EQ(cm->curScoreValue->text(), "0");
    EXPECT_EQ(sm->curScore, 0);
    EXPECT_EQ(cm->pliersValueBuyPanel->text(), "4");
    // Ten tools make a full circle: 4 / 10 gives 0.4, and the wrench count of 10 in the next test
    // gives 1.0.
    EXPECT_FLOAT_EQ(cm->pliersProgressBar->bar->fillAmount(), 0.4f);
}

// No tick happens here, so the save, the circle and both numbers have to be updated inside the
// setter call itself.
TEST_F(ScoreManagerTest, SettersSaveAndShow) {
    sm->setPliers(3);
    EXPECT_EQ(ps->pliers(), 3);
    EXPECT_FLOAT_EQ(cm->pliersProgressBar->bar->fillAmount(), 0.3f);
    EXPECT_EQ(cm->pliersProgressBar->text->text(), "3");
    EXPECT_EQ(cm->pliersValueBuyPanel->text(), "3");
    sm->setWrench(10);
    EXPECT_FLOAT_EQ(cm->wrenchProgressBar->bar->fillAmount(), 1.0f);
    EXPECT_EQ(cm->wrenchProgressBar->text->text(), "10");
    sm->setDiamonds(-7);  // no clamping: the buying screens check first
    EXPECT_EQ(ps->diamonds(), -7);
    EXPECT_EQ(cm->diamondsValue->text(), "-7");
    sm->setCurCoins(12345678);
    EXPECT_EQ(cm->curCoinsValue->text(), "12345678");  // no grouping
    sm->setBestScore(500, true);
    EXPECT_EQ(ps->bestScore(), 500);
}

TEST_F(ScoreManagerTest, CounterStepsTable) {
    struct Case {
        int from, to, step;
    };
    // The step is the difference divided by 50 and cut to a whole number, but never less than one
    // in size: 99 / 50 gives 1, 149 / 50 gives 2, -1000 / 50 gives -20, and 30 / 50 gives 0, which
    // becomes 1. Equal values also give 1. In the last case the difference is 4294967295, which
    // does not fit an int, so the subtraction has to be done in a wider type to reach 85899345.
    const Case cases[] = {{100, 130, 1}, {0, 50, 1}, {0, 51, 1},    {0, 99, 1},   {0, 100, 2},
                          {0, 149, 2},   {1000, 0, -20}, {5, 5, 1}, {0, -60, -1}, {-2147483647 - 1, 2147483647, 85899345}};
    for (const Case& c : cases) EXPECT_EQ(ScoreManager::counterStep(c.from, c.to), c.step) << c.from << "->" << c.to;
}

TEST_F(ScoreManagerTest, AnimatedCoinsSaveAtOnceAndCountInRealTime) {
    // The first frame fills the labels from the save, so it is run before the start value is put
    // in place. Writing to the save directly does not touch the label, which is why the label is
    // set by hand as well.
    eng.tick(0.01f);
    ps->setCoins(100);
    cm->coinsValue->setText("100");
    double calledAt = -1;
    sm->setCoinsAnim(130, [&] { calledAt = eng.time().realtimeExact(); });
    EXPECT_EQ(ps->coins(), 130);               // saved before the count
    EXPECT_EQ(cm->coinsValue->text(), "100");  // the start value itself is never written
    // Counted while the game is paused: the waits are real time.
    eng.time().setTimeScale(0);
    const double began = eng.time().realtimeExact();
    std::vector<std::string> seen;
    double lastStepAt = 0;
    // 200 ticks of 0.005 s give one second, enough for 30 steps of at most 0.015 s (0.45 s) plus
    // the closing wait of 0.5 s. A negative calledAt means the callback has not run yet.
    for (int i = 0; i < 200 && calledAt < 0; ++i) {
        eng.tick(0.005f);
        if (cm->coinsValue->text() != (seen.empty() ? "100" : seen.back())) {
            seen.push_back(cm->coinsValue->text());
            lastStepAt = eng.time().realtimeExact();
        }
    }
    ASSERT_EQ(seen.size(), 30u);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(seen[i], std::to_string(101 + i));
    EXPECT_GE(lastStepAt - began, 30 * 0.01 - 1e-6);  // at least 0.01 s per step
    // A 0.01 s wait can end up to one 0.005 s frame late, which gives 0.015 s as the longest step.
    EXPECT_LE(lastStepAt - began, 30 * 0.015 + 1e-6);
    ASSERT_GT(calledAt, 0);
    EXPECT_NEAR(calledAt - lastStepAt, 0.5, 0.006);
}

TEST_F(ScoreManagerTest, CountSequences) {
    struct Case {
        int from, to;
        std::vector<std::string> firstThree;
        std::string last;
        std::size_t steps;
    };
    const Case cases[] = {
        {0, 120, {"2", "4", "6"}, "120", 60},
        {0, 149, {"2", "4", "6"}, "149", 75},  // ... 146, 148, then clamped to 149
        {1000, 0, {"980", "960", "940"}, "0", 50},
        {10, 7, {"9", "8", "7"}, "7", 3},
    };
    for (const Case& c : cases) {
        Text* t = label("counter");
        int done = 0;
        // The routine holds a reference to done, which lives for one pass of the loop, so the
        // three seconds recorded below must outlast the whole count and its closing wait. The
        // longest case has 75 steps.
        sm->startRoutine(sm->animCounter(c.from, c.to, t, [&done] { ++done; }));
        const auto seen = record(t, 3.0f);
        ASSERT_EQ(seen.size(), c.steps) << c.from << "->" << c.to;
        // Three entries can be read in every case because the shortest count, 10 to 7, has exactly
        // three steps.
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(seen[i], c.firstThree[i]);
        EXPECT_EQ(seen.back(), c.last);
        if (c.to == 149) {
            EXPECT_EQ(seen[seen.size() - 2], "148");
        }
        EXPECT_EQ(done, 1);
    }
}

TEST_F(ScoreManagerTest, EqualValuesStillCallBackAfterHalfASecond) {
    eng.tick(0.01f);
    sm->setCurCoins(5);
    int called = 0;
    sm->setCurCoinsAnim(5, [&] { ++called; });
    EXPECT_EQ(sm->curCoins, 5);
    // 45 ticks reach 0.45 s, short of the half-second wait; the ten after them reach 0.55 s, past
    // it.
    for (int i = 0; i < 45; ++i) eng.tick(0.01f);
    EXPECT_EQ(called, 0);
    for (int i = 0; i < 10; ++i) eng.tick(0.01f);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(cm->curCoinsValue->text(), "5");
}

TEST_F(ScoreManagerTest, LabelDestroyedMidCountIsSkipped) {
    eng.tick(0.01f);
    int called = 0;
    sm->setDiamondsAnim(40, [&] { ++called; });
    eng.tick(0.01f);
    // The count is already running and was given this label, so it has to notice by itself that
    // the label is gone. The canvas field is a plain pointer and is cleared too, so that nothing
    // else writes through it. The callback and the saved 40 must not depend on the label.
    eng.scene().destroyImmediate(&cm->diamondsValue->gameObject());
    cm->diamondsValue = nullptr;
    for (int i = 0; i < 120; ++i) eng.tick(0.01f);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(ps->diamonds(), 40);
}

}  // namespace
}  // namespace lh
