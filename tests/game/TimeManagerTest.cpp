// Time control in the real scene: slow motion and its recovery, the slow pause, the full pause
// and real time, with the fixed physics step and the slow-motion button.
#include <gtest/gtest.h>

#include "dog/DogController.h"
#include "game/GameFixture.h"
#include "game/TimeManager.h"

namespace lh {
namespace {

// The scale and the fixed step are read from the engine, so the tests see what TimeManager really
// set. step(n) runs n frames of 1/60 s of real time, whatever the scale.
class TimeTest : public GameFixture {
protected:
    TimeManager& tm() { return *TimeManager::instance(); }
    float scale() { return engine().time().timeScale(); }
    float fixedStep() { return engine().time().fixedDeltaTime(); }
    bool slowMoPressable() { return cm().slowMoButton->interactable(); }
};

TEST_F(TimeTest, SlowMotionDropsThenEasesBackOverRealTime) {
    startGame();
    tm().doSlowMotion();
    EXPECT_FLOAT_EQ(scale(), 0.05f);
    // The normal step of 0.02 times the scale of 0.05.
    EXPECT_FLOAT_EQ(fixedStep(), 0.001f);
    EXPECT_FALSE(slowMoPressable());

    step(120);  // 2 s of real time
    // The scale climbs by 0.2 each real second: 0.05 + 2 * 0.2 = 0.45.
    EXPECT_NEAR(scale(), 0.45f, 1e-3f);
    EXPECT_FLOAT_EQ(fixedStep(), 0.001f) << "the easing leaves the physics step alone";
    EXPECT_EQ(std::string(tm().stateName()), "slowMotion");

    // Starts at the 120 frames already run. The remaining way gives 0.95 / 0.2 = 4.75 s in all, or
    // 285 frames; the limit of 400 ends the loop if the scale never gets back to 1.
    int frames = 120;
    while (scale() < 1 && frames < 400) {
        EXPECT_FALSE(slowMoPressable());
        step();
        ++frames;
    }
    EXPECT_NEAR(frames / 60.0f, 4.75f, 1.5f / 60.0f);
    EXPECT_TRUE(slowMoPressable()) << "in the frame the scale is back at 1";
    EXPECT_EQ(std::string(tm().stateName()), "normal");
}

TEST_F(TimeTest, SlowPauseSinksToThreePercentUntilRealTime) {
    startGame();
    tm().doSlowPause();
    // The call itself leaves the scale alone; it sinks over the frames that follow.
    EXPECT_EQ(scale(), 1);
    EXPECT_FALSE(slowMoPressable());
    step(60);
    EXPECT_FLOAT_EQ(scale(), 0.03f);
    EXPECT_FLOAT_EQ(fixedStep(), 0.02f);
    // Slow motion asks for 0.05, above the slow pause's 0.03, and the frames after it bring the
    // scale down again.
    tm().doSlowMotion();
    step(10);
    EXPECT_FLOAT_EQ(scale(), 0.03f) << "slow motion inside a slow pause is brought to its floor";

    tm().realTime();
    EXPECT_EQ(scale(), 1);
    EXPECT_FLOAT_EQ(fixedStep(), 0.02f);
    EXPECT_FALSE(slowMoPressable());
    step();
    EXPECT_TRUE(slowMoPressable()) << "the next frame gives the button back";
}

TEST_F(TimeTest, PauseFreezesEverythingAndRealTimeRestoresIt) {
    startGame();
    tm().doSlowMotion();
    // Half a second into the easing, so the pause has a climb to stop; if it went on, the scale
    // would leave 0 in the next 60 frames.
    step(30);
    tm().pause();
    EXPECT_EQ(scale(), 0);
    EXPECT_EQ(fixedStep(), 0);
    const float frozenAt = engine().time().time();
    step(60);
    EXPECT_EQ(scale(), 0);
    EXPECT_EQ(engine().time().time(), frozenAt);
    tm().realTime();
    EXPECT_EQ(scale(), 1) << "straight back to normal speed, slow motion and all";
    EXPECT_FLOAT_EQ(fixedStep(), 0.02f);
}

TEST_F(TimeTest, TheSlowMotionButtonSpendsAChargeAndHidesWithTheLast) {
    startGame();
    DogController& dog = *gm().dog;
    dog.availableSlowMoCount = 5;
    gm().doSlowMo();
    EXPECT_EQ(dog.availableSlowMoCount, 4);
    // The slider shows the charges left as a share of six.
    EXPECT_FLOAT_EQ(cm().slowMoGameSlider->value(), 4 / 6.0f);
    EXPECT_FLOAT_EQ(scale(), 0.05f);

    tm().realTime();
    dog.availableSlowMoCount = 1;
    // Shown by hand, so that finding it hidden afterwards is the work of the last charge.
    cm().slowMoButton->gameObject().setActive(true);
    gm().doSlowMo();
    EXPECT_EQ(dog.availableSlowMoCount, 0);
    EXPECT_FALSE(shown(cm().slowMoButton));
}

}  // namespace
}  // namespace lh
