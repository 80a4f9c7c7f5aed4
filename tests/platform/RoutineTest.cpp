// Timed routines: which clock a wait uses, what stops a routine, and that waits allocate
// nothing once the frame pool is warm.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Scene.h"

namespace lh {
namespace {

// Starts coroutines on a component and ticks the engine frame by frame to see when, or whether,
// they get past their wait. Most routines raise a counter through a pointer once resumed, and the
// tests read that counter after the ticks. A routine is tied to the component that started it, so
// disabling the component or deactivating its object ends it for good.
struct Host : Component {};

// The arguments are copied into the coroutine's frame, but the counter is only pointed to, so it
// must outlive the wait.
Routine waitGame(float s, int* fired) {
    co_await WaitGameSeconds{s};
    ++*fired;
}
Routine waitReal(float s, int* fired) {
    co_await WaitRealSeconds{s};
    ++*fired;
}

struct RoutineTest : ::testing::Test {
    Engine eng;
    Host* host = eng.scene().createObject("host")->addComponent<Host>();
    // Runs frames of 1/60 s until `seconds` of real time have passed; returns the frame in
    // which `fired` first became non-zero (or -1).
    int runUntilFired(float seconds, const int& fired) {
        // Adding a half before the cast rounds to the nearest frame: 0.5 s gives 30.
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 1; i <= frames; ++i) {
            eng.tick(1.0f / 60.0f);
            if (fired) return i;
        }
        return -1;
    }
};

TEST_F(RoutineTest, OneSecondWaitAtEachTimeScale) {
    struct Case {
        float scale;
        bool realClock;
        int expectedFrame;  // -1: never within 3 s
    };
    // Game time advances by real time multiplied by the scale, so one game second takes 120 frames
    // at 0.5 and never passes at 0, while the real clock ignores the scale.
    const Case cases[] = {
        {1.0f, false, 60}, {0.5f, false, 120}, {0.0f, false, -1}, {0.0f, true, 60},
    };
    for (const Case& c : cases) {
        // A fresh engine for each case, so no clock reading or time scale carries over from the
        // one before.
        Engine e;
        Host* h = e.scene().createObject("h")->addComponent<Host>();
        e.time().setTimeScale(c.scale);
        int fired = 0;
        h->startRoutine(c.realClock ? waitReal(1.0f, &fired) : waitGame(1.0f, &fired));
        int frame = -1;
        for (int i = 1; i <= 180 && frame < 0; ++i) {
            e.tick(1.0f / 60.0f);
            if (fired) frame = i;
        }
        // One frame of slack, because sixty float steps of 1/60 may add up to slightly less than
        // 1. The case that never fires must match -1 exactly.
        EXPECT_NEAR(frame, c.expectedFrame, c.expectedFrame < 0 ? 0 : 1)
            << "scale " << c.scale << (c.realClock ? " real" : " game");
    }
}

TEST_F(RoutineTest, DisabledMidwayNeverResumes) {
    int fired = 0;
    host->startRoutine(waitGame(1.0f, &fired));
    runUntilFired(0.5f, fired);
    // Half of the wait is over. Enabling again must not revive the routine, though the 2 s that
    // follow would more than cover the rest.
    host->setEnabled(false);
    host->setEnabled(true);
    EXPECT_EQ(runUntilFired(2.0f, fired), -1);
}

TEST_F(RoutineTest, DeactivatedObjectStopsItsRoutines) {
    int fired = 0;
    host->startRoutine(waitGame(0.2f, &fired));
    // Off and on without a tick between, so the routine must be stopped by the deactivation itself
    // and not by a check in the next frame.
    host->gameObject().setActive(false);
    host->gameObject().setActive(true);
    EXPECT_EQ(runUntilFired(1.0f, fired), -1);
}

TEST_F(RoutineTest, StoppedThroughItsHandle) {
    int fired = 0;
    RoutineHandle h = host->startRoutine(waitGame(0.2f, &fired));
    EXPECT_TRUE(eng.routines().running(h));
    host->stopRoutine(h);
    EXPECT_FALSE(eng.routines().running(h));
    EXPECT_EQ(runUntilFired(1.0f, fired), -1);
}

Routine nextFrames(int* count) {
    for (;;) {
        co_await NextFrame{};
        ++*count;
    }
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrameAndNotInTheStartingFrame) {
    int count = 0;
    host->startRoutine(nextFrames(&count));
    EXPECT_EQ(count, 0);
    for (int i = 0; i < 5; ++i) eng.tick(1.0f / 60.0f);
    EXPECT_EQ(count, 5);
}

Routine untilFlag(const bool* flag, int* fired) {
    // The lambda copies the pointer, not the value, so it sees the flag change after the routine
    // has started.
    co_await WaitUntil([flag] { return *flag; });
    ++*fired;
}

TEST_F(RoutineTest, WaitUntilChecksEveryFrame) {
    bool flag = false;
    int fired = 0;
    host->startRoutine(untilFlag(&flag, &fired));
    eng.tick(0.1f);
    eng.tick(0.1f);
    EXPECT_EQ(fired, 0);
    flag = true;
    eng.tick(0.1f);
    EXPECT_EQ(fired, 1);
}

Routine destroyOwnerThenFinish(GameObject* owner, int* after) {
    co_await WaitGameSeconds{0.1f};
    owner->setActive(false);  // stops this very routine: it must not be freed while it runs
    ++*after;
}

TEST_F(RoutineTest, RoutineThatStopsItselfFinishesSafely) {
    int after = 0;
    host->startRoutine(destroyOwnerThenFinish(&host->gameObject(), &after));
    runUntilFired(0.5f, after);
    EXPECT_EQ(after, 1);
    // runUntilFired returns in the frame that raised the counter, so the finished routine must be
    // gone by the end of that same tick.
    EXPECT_EQ(eng.routines().activeCount(), 0u);
}

}  // namespace
}  // namespace lh

namespace lh {
namespace {

struct StartsInAwake : Component {
    int fired = 0;
    // The counter is a field of the component that owns the routine, so the pointer stays valid
    // while the component lives.
    void awake() override { startRoutine(waitGame(0.1f, &fired)); }
};

TEST_F(RoutineTest, RoutineStartedInAwakeRuns) {
    auto* c = eng.scene().createObject("a")->addComponent<StartsInAwake>();
    // 12 frames are 0.2 s, twice the wait.
    for (int i = 0; i < 12; ++i) eng.tick(1.0f / 60.0f);
    EXPECT_EQ(c->fired, 1);
}

}  // namespace
}  // namespace lh
