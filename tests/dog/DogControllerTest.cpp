// The running dog in the real scene: lanes and their timing, the shot and fire regain, damage
// through worn devices, shields, the contact volume's moves, and a run steered by keys.
#include <gtest/gtest.h>

#include "content/DogContent.h"
#include "content/DogRigContent.h"
#include "content/RunContent.h"
#include "devices/CustomDog.h"
#include "dog/CameraController.h"
#include "dog/DogController.h"
#include "dog/MoveController.h"
#include "dog/ShieldController.h"
#include "dog/SwipeController.h"
#include "game/GameFixture.h"
#include "platform/Animator.h"
#include "platform/Physics.h"

namespace lh {
namespace {

using Lane = DogController::TrackPos;
using D = Swipe::Direction;

// Runs the dog, its camera, shields and devices in the scene that GameFixture builds, and checks
// them against game time. Most tests call startGame(), act on a controller directly or through
// keys, step, and read the public state back. flags() makes the one-direction swipe that
// MoveController::moveEvent takes, so the lane tests need no real gesture. What the dog wears is
// put in presetInts before startGame(), and the fire and armor counters are reset or the run
// started before they are read.
Swipe::Flags flags(D d) {
    Swipe::Flags f{};
    f[static_cast<int>(d)] = true;
    return f;
}

class DogTest : public GameFixture {
protected:
    DogController& dog() { return *gm().dog; }
    CameraController& cam() { return *gm().cam; }
    MoveController& mover() { return *engine().scene().findFirstOfType<MoveController>(); }
    float now() { return engine().time().time(); }
    Transform& rig() { return cam().movableObject->transform(); }
    // Gives the first live shield, or null when there is none. Objects already marked for
    // destruction can still be in the list, so without that check a shield that has just hidden
    // would count as present.
    GameObject* shieldObject() {
        for (GameObject* o : engine().scene().objects())
            if (o && !o->destroyRequested() && o->compareTag("Shield")) return o;
        return nullptr;
    }
    // Counts only direct children of the bone, so dust elsewhere in the scene does not disturb the
    // expected numbers.
    int dustUnder(const Transform& bone) {
        int n = 0;
        for (GameObject* o : engine().scene().objects())
            if (o && !o->destroyRequested() && o->name() == "Dust" && o->parent() == &bone.gameObject()) ++n;
        return n;
    }
    // Bounds are in world space and returned by value: a stored result, such as the standing one,
    // does not follow the dog, so each later check calls this again.
    Bounds volume() {
        GameObject* v = dog().gameObject().findDescendant("PlayerVolume");
        return v->getComponent<BoxCollider>()->worldBounds();
    }
    // The dog wears its dearest helmet: 2 fire charges, 2 armor points.
    void wearLaserHelmet() {
        presetInts.push_back({"Custom.Bulldog.Helmet", 2});
        presetInts.push_back({"Shop.Bulldog.Helmet", 4});
    }
};

TEST_F(DogTest, LanesCountFromTheTargetAndTheCameraFollows) {
    startGame();
    ASSERT_EQ(dog().trackPos, Lane::Center);
    mover().moveEvent(flags(D::Left));
    // Lanes lie 9 units apart. The target and trackPos change at once, before any step has moved
    // the dog.
    EXPECT_EQ(dog().desiredPosition.x, -9);
    EXPECT_EQ(dog().trackPos, Lane::Left);
    EXPECT_EQ(cam().desiredPosition.x, -9);

    mover().moveEvent(flags(D::Left));
    EXPECT_EQ(dog().desiredPosition.x, -9) << "no lane beyond the left one";
    EXPECT_EQ(cam().desiredPosition.x, -9);

    step();  // on the way
    // The dog is still between 0 and -9 here. Counting from the target gives -9 + 9 = 0; counting
    // from the center lane it has barely left would give 9.
    mover().moveEvent(flags(D::Right));
    EXPECT_EQ(dog().desiredPosition.x, 0) << "a second swipe counts from the target lane";
    EXPECT_EQ(dog().trackPos, Lane::Center);
    stepSeconds(0.5f);
    EXPECT_EQ(dog().transform().position().x, 0);
}

TEST_F(DogTest, ALaneChangeTakesFourteenHundredthsOfASecond) {
    startGame();
    const float body = gm().dogBody()->position().x;  // the body stands 1 to the left of the root
    mover().moveEvent(flags(D::Right));
    // 0.14 s falls between 8 frames (0.133 s) and 9 frames (0.15 s), so the dog must be short of
    // the lane now and exactly on it one step later.
    step(8);  // 0.133 s
    EXPECT_LT(dog().transform().position().x, 9);
    EXPECT_LT(rig().position().x, 9);
    step(1);  // 0.15 s
    EXPECT_EQ(dog().transform().position().x, 9);
    EXPECT_EQ(rig().position().x, 9) << "the camera arrives with the dog";
    EXPECT_EQ(gm().dogBody()->position().x, body + 9);
    EXPECT_EQ(dog().trackPos, Lane::Right);
}

TEST_F(DogTest, ShotsSpendChargesAndOneComesBackEveryThreeSeconds) {
    wearLaserHelmet();
    startGame();
    Slider& slider = *cm().fireGameSlider;
    dog().resetAvailableFireCount();
    ASSERT_EQ(dog().availableFireCount, 2);
    // The slider shows charges as a share of six, not of what the dog can hold, so a full count of
    // 2 reads a third.
    EXPECT_FLOAT_EQ(slider.value(), 2 / 6.0f);

    dog().shoot();
    EXPECT_EQ(dog().availableFireCount, 1);
    ASSERT_TRUE(dog().laserObject);
    dog().shoot();
    EXPECT_EQ(dog().availableFireCount, 1) << "a second tap while the laser flies spends nothing";

    // Ends the laser's flight by hand, since shoot() spends nothing while one is flying. No step
    // runs between the two paid shots, so both charges are spent at the same game time.
    engine().scene().destroyImmediate(dog().laserObject.get());
    dog().shoot();
    const float spent = now();
    ASSERT_EQ(dog().availableFireCount, 0);
    EXPECT_FLOAT_EQ(slider.value(), 0);

    float firstBack = -1, secondBack = -1;
    // The charges come back one after the other, at about 3 s and 6 s, although they were spent
    // together. The loop runs to 7.5 s to leave room for both.
    while (now() < spent + 7.5f) {
        step();
        if (firstBack < 0 && dog().availableFireCount == 1) firstBack = now();
        if (secondBack < 0 && dog().availableFireCount == 2) secondBack = now();
    }
    EXPECT_GT(firstBack, spent + 3);
    // The regain is noticed only on a frame, so it may show up to one frame late; the other half
    // frame absorbs rounding in the summed time.
    EXPECT_LE(firstBack, spent + 3 + 1.5f * kFrame);
    EXPECT_GT(secondBack, firstBack + 3);
    EXPECT_LE(secondBack, firstBack + 3 + 1.5f * kFrame);
    EXPECT_EQ(dog().availableFireCount, 2) << "never above the full value";
    EXPECT_FLOAT_EQ(slider.value(), 2 / 6.0f);
}

TEST_F(DogTest, WithoutFireDevicesNothingComesBackOrFires) {
    startGame();
    dog().resetAvailableFireCount();
    ASSERT_EQ(dog().availableFireCount, 0);
    dog().shoot();
    EXPECT_FALSE(dog().laserObject);
    // Longer than two regain periods of 3 s, so a charge given to a dog without fire devices would
    // have shown by now.
    stepSeconds(7);
    EXPECT_EQ(dog().availableFireCount, 0);
}

TEST_F(DogTest, DamageGoesThroughTheWornHelmetThenEndsTheRun) {
    wearLaserHelmet();
    startGame();
    dog().resetAvailableArmorCount();
    ASSERT_EQ(dog().availableArmorCount, 2);
    // damage() returns true while a worn device takes the hit. The helmet's 2 points cover this
    // call and the next, and the third returns false.
    EXPECT_TRUE(dog().damage());
    EXPECT_EQ(dog().availableArmorCount, 1);
    EXPECT_FLOAT_EQ(cm().armorGameSlider->value(), 1 / 6.0f);

    // Puts the counter out of step with the helmet, which still has one point, to show that the
    // device decides the result and not this number.
    dog().availableArmorCount = 0;
    EXPECT_TRUE(dog().damage()) << "the helmet still has a point, whatever the counter says";
    EXPECT_EQ(dog().availableArmorCount, 0);
    step();
    EXPECT_FALSE(dog().damage()) << "the helmet is gone";
    EXPECT_EQ(dog().availableArmorCount, 0);
}

TEST_F(DogTest, AShieldRidesAboveTheRootBoneForFiveSecondsThenHides) {
    startGame();
    dog().createShield();
    step();
    GameObject* shield = shieldObject();
    ASSERT_NE(shield, nullptr);
    ASSERT_TRUE(dog().shieldController);
    EXPECT_EQ(shield->parent(), &dog().mainBone->gameObject());
    EXPECT_EQ(shield->transform().localScale(), Vec3(7));
    // The shield hangs under mainBone but is placed from rootBone, 2 units up in world space. Its
    // world rotation stays upright too, so it does not lean with the bones.
    const Vec3 expected = dog().rootBone->position() + Vec3(0, 2, 0);
    EXPECT_NEAR(glm::distance(shield->transform().position(), expected), 0, 1e-4f);
    EXPECT_NEAR(angleBetweenDeg(shield->transform().rotation(), identityQuat()), 0, 0.01f);

    // With the step above this is just over 4.8 s of the shield's life; the next 0.6 s reaches
    // about 5.4 s, past the 5.3 s at which it is gone.
    stepSeconds(4.8f);
    EXPECT_TRUE(dog().shieldController) << "still up before its five seconds";
    stepSeconds(0.6f);  // five seconds, then the 0.3 s hide clip
    EXPECT_FALSE(dog().shieldController);
    EXPECT_EQ(shieldObject(), nullptr);
}

TEST_F(DogTest, AnOlderShieldGoingLeavesTheNewerOneInCharge) {
    startGame();
    dog().createShield();
    stepSeconds(2);
    dog().createShield();
    ShieldController* newer = dog().shieldController.get();
    // 5.6 s after the first shield was made it has gone at 5.3 s, while the second is only 3.6 s
    // old. When the first goes it must not clear shieldController, which by then points to the
    // second. Two more seconds bring the second to 5.6 s as well.
    stepSeconds(3.6f);  // the first has hidden
    EXPECT_EQ(dog().shieldController.get(), newer);
    stepSeconds(2);
    EXPECT_FALSE(dog().shieldController);
}

TEST_F(DogTest, TheContactVolumeJumpsAndDucksWithTheModelOnItsLane) {
    DogContent dogs;
    std::string error;
    // The expected heights and times come from the same kind of data the dog is built from, so
    // retuning the moves needs no change here.
    ASSERT_TRUE(dogs.load(std::string(LH_SOURCE_DIR) + "/data/dogs.json", "data/dogs.json", error)) << error;
    const DogRigContent::Moves& m = dogs.moves();
    const DogRigContent::Volume& v = dogs.dogs()[0].volume;
    startGame();
    ASSERT_TRUE(press("playButton"));
    stepSeconds(1.1f);
    clearRoad();
    RoadGenerator::instance()->speed = 0;  // the clips at speed 1, the road at rest
    step();
    const Bounds standing = volume();
    EXPECT_NEAR(standing.min.y, 0, 1e-4f);
    EXPECT_NEAR(standing.max.y, v.height, 1e-4f);
    EXPECT_NEAR(standing.center().x, dog().transform().position().x, 1e-4f) << "on the lane";
    // Across the road the volume is measured from the dog's root, but along it from the body, with
    // the data's z as the offset.
    EXPECT_NEAR(standing.center().z - gm().dogBody()->position().z, v.z, 1e-4f);

    dog().jump();
    // Halfway between the end of the rise and the start of the fall the lift is at its full value,
    // so being a frame off does not matter.
    stepSeconds((m.jumpRiseTo + m.jumpFallFrom) * 0.5f);
    EXPECT_NEAR(volume().min.y, m.jumpLift, 1e-3f) << "a low wall passes under";
    EXPECT_NEAR(dog().rootBone->localPosition().y, m.jumpLift, 1e-3f) << "the feet are as high";
    // A whole clip length on from its middle, so the jump is over and the volume is back on the
    // ground.
    stepSeconds(m.jumpSeconds);
    EXPECT_NEAR(volume().min.y, 0, 1e-3f);

    dog().down();
    // The middle of the squat, for the same reason. The top comes down to height times duckSquat,
    // and the model's root bone is scaled by the same factor.
    stepSeconds((m.duckDownTo + m.duckUpFrom) * 0.5f);
    EXPECT_NEAR(volume().max.y, v.height * m.duckSquat, 1e-3f) << "a crossroad's bar passes over";
    EXPECT_NEAR(dog().rootBone->localScale().y, m.duckSquat, 1e-3f) << "the model squats as far";
    stepSeconds(m.duckSeconds);
    EXPECT_NEAR(volume().max.y, v.height, 1e-3f);
}

TEST_F(DogTest, TurningAndTheDustKey) {
    startGame();
    const Quat from = dog().transform().localRotation();
    // This is the dog's own startGame(), which turns it, not the fixture's call above.
    dog().startGame();
    stepSeconds(0.2f);  // 450 degrees a second
    EXPECT_NEAR(angleBetweenDeg(dog().transform().localRotation(), from), 90, 1.0f);
    // Another 0.3 s at 450 degrees a second would add 135 to the 90 already turned; the turn has
    // to stop at 180 instead of running on to 225.
    stepSeconds(0.3f);
    EXPECT_NEAR(angleBetweenDeg(dog().transform().localRotation(), from), 180, 0.01f);

    EXPECT_EQ(dustUnder(*dog().rootBone), 0);
    pressKey("r");
    EXPECT_EQ(dustUnder(*dog().rootBone), 1) << "releasing R puffs dust";
    stepSeconds(2);
    EXPECT_EQ(dustUnder(*dog().rootBone), 0) << "a puff clears itself away";
}

TEST_F(DogTest, ARunSteeredByKeys) {
    // With the lessons done a tap shoots, which the space key below depends on.
    presetLessonsDone();
    wearLaserHelmet();
    startGame();
    ASSERT_TRUE(press("playButton"));
    EXPECT_EQ(dog().availableFireCount, 2);
    pressKey("a");
    EXPECT_EQ(dog().trackPos, Lane::Center) << "swipes wait a second into the run";
    stepSeconds(1.0f);

    pressKey("a");
    stepSeconds(0.2f);
    EXPECT_EQ(dog().trackPos, Lane::Left);
    EXPECT_EQ(dog().transform().position().x, -9);
    EXPECT_EQ(rig().position().x, -9);

    pressKey("space");
    EXPECT_TRUE(dog().laserObject) << "a tap fires once the shooting lesson is behind";
    EXPECT_EQ(dog().availableFireCount, 1);

    Animator& camAnim = *cam().animator;
    pressKey("s");
    EXPECT_TRUE(dog().animator->isInState("dog_rig|down"));
    EXPECT_TRUE(camAnim.isInState("down")) << "the camera ducks with the dog";
    EXPECT_FALSE(dog().cameraAnimatorDown);
    EXPECT_EQ(dustUnder(*dog().rootBone), 1) << "a duck raises dust";
    stepSeconds(1.0f);
    EXPECT_TRUE(dog().animator->isInState("dog_rig|run"));

    pressKey("w");
    EXPECT_TRUE(dog().animator->isInState("dog_rig|jump"));
    // The road's speed quickens every clip of the dog, so wait for the landing itself.
    for (int i = 0; i < 60 && !dog().animator->isInState("dog_rig|run"); ++i) step();
    // The shake lasts only a short while, so it is checked on the very step that sees the dog
    // running again. The wait gives up after 60 steps, so a dog that never lands cannot hang the
    // test.
    EXPECT_TRUE(cam().shakeInProcess) << "the landing jolts the camera";
}

}  // namespace
}  // namespace lh
