// Taps on scene objects and stroking the menu dog, through rays from the main camera.
#include <gtest/gtest.h>

#include "dog/ObjectClicker.h"
#include "dog/ObjectSwipeDetector.h"
#include "game/GameFixture.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Physics.h"

namespace lh {
namespace {

TEST(ObjectClickerTest, APressOnTheObjectRunsItsActionsOnce) {
    Engine eng;
    GameObject* camObj = eng.scene().createObject("MainCamera");
    camObj->setTag("MainCamera");
    Camera* camera = camObj->addComponent<Camera>();
    GameObject* box = eng.scene().createObject("settingsObject");
    box->transform().setPosition(Vec3(0, 0, 10));
    box->addComponent<BoxCollider>()->size = Vec3(2);
    int runs = 0;
    box->addComponent<ObjectClicker>()->myEvent = {[&runs] { ++runs; }, [&runs] { runs += 10; }};
    GameObject* other = eng.scene().createObject("other");
    other->transform().setPosition(Vec3(6, 0, 10));
    other->addComponent<BoxCollider>()->size = Vec3(2);
    eng.tick(1 / 60.0f);

    const Vec2 onBox(camera->worldToScreenPoint(Vec3(0, 0, 10)));
    const Vec2 onOther(camera->worldToScreenPoint(Vec3(6, 0, 10)));
    eng.input().pointerDown(onBox);
    eng.tick(1 / 60.0f);
    EXPECT_EQ(runs, 11);
    eng.tick(1 / 60.0f);
    EXPECT_EQ(runs, 11) << "holding is not pressing again";
    eng.input().pointerUp(onBox);
    eng.input().pointerDown(onOther);
    eng.tick(1 / 60.0f);
    EXPECT_EQ(runs, 11) << "another object was hit first";
}

class StrokeTest : public GameFixture {
protected:
    // A point on the front face of the stroking area around the menu dog, as screen pixels.
    Vec2 onArea(float dx) {
        GameObject* area = gm().objectSwipeDetector;
        const Bounds b = area->getComponent<BoxCollider>()->worldBounds();
        // The menu camera stands up the road (+z) and looks back: the face it sees is the far one.
        return Vec2(Camera::main()->worldToScreenPoint(Vec3(b.center().x + dx, b.center().y, b.max.z)));
    }
    bool petting() { return gm().dogAnimator()->isInState("dog_rig|pet"); }
};

TEST_F(StrokeTest, MovingMoreThanAThirdOfAUnitBetweenSamplesPetsTheDogOnce) {
    startGame();
    stepSeconds(1);  // the camera has glided into the menu view
    auto* detector = gm().objectSwipeDetector->getComponent<ObjectSwipeDetector>();
    ASSERT_NE(detector, nullptr);

    engine().input().pointerDown(onArea(0));
    step();
    EXPECT_TRUE(detector->isKick);
    engine().input().pointerMove(onArea(0.2f));
    stepSeconds(0.6f);
    EXPECT_FALSE(petting()) << "0.2 units is a resting finger";
    EXPECT_FALSE(detector->petStarted);

    engine().input().pointerMove(onArea(0.6f));
    stepSeconds(0.6f);
    EXPECT_TRUE(petting()) << "0.4 units since the last sample";
    EXPECT_TRUE(detector->petStarted);

    // Stroking on keeps the one petting going: the clip ends and is not started again.
    for (float x = 1.0f; x < 2.7f; x += 0.4f) {
        engine().input().pointerMove(onArea(x));
        stepSeconds(0.55f);
    }
    EXPECT_TRUE(detector->petStarted);
    EXPECT_FALSE(petting());

    engine().input().pointerUp(onArea(2.6f));
    step();
    EXPECT_FALSE(detector->petStarted);
}

}  // namespace
}  // namespace lh
