// The camera rig: shakes neither extend nor replace one another and always end at height 0;
// the rotation reset straightens its parent in game time.
#include <gtest/gtest.h>

#include <cmath>

#include "dog/CameraController.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace lh {
namespace {

// Builds a camera object under a rig in a bare engine and drives its CameraController one frame at
// a time. The tests give the controller a goal, a shake or a parent to straighten, tick, then read
// back the transform and shakeInProcess. Time moves only through frame(), so every duration is
// checked to within about a frame, and the pause test sets the time scale back to 1 itself.
constexpr float kFrame = 1.0f / 60.0f;

class CameraTest : public testing::Test {
protected:
    Engine eng;
    GameObject* rig = nullptr;
    CameraController* cam = nullptr;

    void SetUp() override {
        rig = eng.scene().createObject("CameraRig");
        cam = eng.scene().createObject("MainCamera", rig)->addComponent<CameraController>();
        // The tests rely on this frame having run: nothing here sets movableObject, yet the first
        // test expects it to be the rig.
        frame();
    }
    void frame() { eng.tick(kFrame); }
    float now() const { return eng.time().time(); }
    Vec3 rigAt() const { return rig->transform().position(); }
};

TEST_F(CameraTest, TheRigSlidesToItsGoalAtTheDogsSpeed) {
    EXPECT_EQ(cam->movableObject, rig);
    EXPECT_EQ(CameraController::instance.get(), cam);
    cam->setDesiredPos(Vec3(-9, 0, 0));
    // At a steady speed, 9 units not covered in 8 frames but covered in 9 (0.15 s) means between
    // 60 and 67.5 units a second.
    for (int i = 0; i < 8; ++i) frame();  // 0.133 s
    EXPECT_GT(rigAt().x, -9);
    frame();
    EXPECT_EQ(rigAt(), Vec3(-9, 0, 0));
}

TEST_F(CameraTest, ARunningShakeIsNeitherExtendedNorReplaced) {
    const float start = now();
    cam->shake(0.25f, 0.25f);
    EXPECT_TRUE(cam->shakeInProcess);
    frame();
    // Replacing the shake would end it near 0.12 s and adding to it near 0.35 s; the bounds below
    // leave only 0.25 s plus a frame.
    cam->shake(0.1f, 0.1f);
    EXPECT_EQ(cam->shakeAmount, 0.25f);

    float maxY = 0, ended = -1;
    while (now() < start + 0.5f) {
        frame();
        maxY = std::max(maxY, std::fabs(rigAt().y));
        if (ended < 0 && !cam->shakeInProcess) ended = now();
    }
    EXPECT_GT(maxY, 0) << "it did shake";
    EXPECT_LE(maxY, 0.25f);
    EXPECT_GE(ended, start + 0.25f);
    EXPECT_LE(ended, start + 0.25f + 1.5f * kFrame) << "the second call did not extend it";
    EXPECT_EQ(rigAt().y, 0) << "a shake ends with the rig at height 0";
}

TEST_F(CameraTest, AShakeOfNothingStaysOpenToTheNextYetLevelsTheRig) {
    // The rig parked above the road: only the shake's end can bring it down.
    cam->desiredPosition = Vec3(0, 3, 0);
    // Goal and position agree, so the slide has no distance to cover and cannot lower the rig by
    // itself.
    rig->transform().setPosition(Vec3(0, 3, 0));
    const float start = now();
    cam->shake(0, 1);
    frame();
    EXPECT_FALSE(cam->shakeInProcess);
    EXPECT_EQ(rigAt().y, 3);

    float lowest = 3, loweredAt = -1;
    while (now() < start + 1.2f) {
        frame();
        if (rigAt().y < lowest) {
            lowest = rigAt().y;
            if (loweredAt < 0) loweredAt = now();
        }
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_GE(loweredAt, start + 1);

    cam->shake(0.25f, 0.25f);
    EXPECT_TRUE(cam->shakeInProcess) << "a later shake is accepted";
}

TEST_F(CameraTest, TheRotationResetStraightensTheParentInGameTime) {
    GameObject* parent = eng.scene().createObject("Turned");
    parent->transform().setLocalRotation(yawDeg(30));
    cam->parentTransform = &parent->transform();
    eng.time().setTimeScale(0);
    cam->resetRotationNumerator();  // its first turn is made at once, by the last frame's time
    const float first = angleBetweenDeg(parent->transform().localRotation(), identityQuat());
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_NEAR(angleBetweenDeg(parent->transform().localRotation(), identityQuat()), first, 0.01f)
        << "frozen while paused";
    eng.time().setTimeScale(1);
    for (int i = 0; i < 6; ++i) frame();  // 0.1 s: at most 15 degrees
    const float left = angleBetweenDeg(parent->transform().localRotation(), identityQuat());
    EXPECT_GT(left, first - 15.01f);
    EXPECT_LT(left, first);
    // Half a second at up to 150 degrees a second allows 75, more than is left of the 30.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_TRUE(sameQuat(parent->transform().localRotation(), identityQuat()));
}

}  // namespace
}  // namespace lh
