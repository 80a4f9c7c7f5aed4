// The running dog in the real scene: lanes and their timing, the shot and fire regain, damage
// through worn devices, shields, the contact volume's moves, and a run steered by keys.
#include <gtest/gtest.h>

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
    GameObject* shieldObject() {
        for (GameObject* o : engine().scene().objects())
            if (o && !o->destroyRequested() && o->compareTag("Shield")) return o;
        return nullptr;
    }
    int dustUnder(const Transform& bone) {
        int n = 0;
        for (GameObject* o : engine().scene().objects())
            if (o && !o->destroyRequested() && o->name() == "Dust" && o->parent() == &bone.gameObject()) ++n;
        return n;
    }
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
    EXPECT_EQ(dog().desiredPosition.x, -9);
    EXPECT_EQ(dog().trackPos, Lane::Left);
    EXPECT_EQ(cam().desiredPosition.x, -9);

    mover().moveEvent(flags(D::Left));
    EXPECT_EQ(dog().desiredPosition.x, -9) << "no lane beyond the left one";
    EXPECT_EQ(cam().desiredPosition.x, -9);

    step();  // on the way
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
    EXPECT_FLOAT_EQ(slider.value(), 2 / 6.0f);

    dog().shoot();
    EXPECT_EQ(dog().availableFireCount, 1);
    ASSERT_TRUE(dog().LaserObject);
    dog().shoot();
    EXPECT_EQ(dog().availableFireCount, 1) << "a second tap while the laser flies spends nothing";

    engine().scene().destroyImmediate(dog().LaserObject.get());
    dog().shoot();
    const float spent = now();
    ASSERT_EQ(dog().availableFireCount, 0);
    EXPECT_FLOAT_EQ(slider.value(), 0);

    float firstBack = -1, secondBack = -1;
    while (now() < spent + 7.5f) {
        step();
        if (firstBack < 0 && dog().availableFireCount == 1) firstBack = now();
        if (secondBack < 0 && dog().availableFireCount == 2) secondBack = now();
    }
    EXPECT_GT(firstBack, spent + 3);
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
    EXPECT_FALSE(dog().LaserObject);
    stepSeconds(7);
    EXPECT_EQ(dog().availableFireCount, 0);
}

TEST_F(DogTest, DamageGoesThroughTheWornHelmetThenEndsTheRun) {
    wearLaserHelmet();
    startGame();
    dog().resetAvailableArmorCount();
    ASSERT_EQ(dog().availableArmorCount, 2);
    EXPECT_TRUE(dog().damage());
    EXPECT_EQ(dog().availableArmorCount, 1);
    EXPECT_FLOAT_EQ(cm().armorGameSlider->value(), 1 / 6.0f);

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
    const Vec3 expected = dog().rootBone->position() + Vec3(0, 2, 0);
    EXPECT_NEAR(glm::distance(shield->transform().position(), expected), 0, 1e-4f);
    EXPECT_NEAR(angleBetweenDeg(shield->transform().rotation(), identityQuat()), 0, 0.01f);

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
    stepSeconds(3.6f);  // the first has hidden
    EXPECT_EQ(dog().shieldController.get(), newer);
    stepSeconds(2);
    EXPECT_FALSE(dog().shieldController);
}

TEST_F(DogTest, TheContactVolumeJumpsDucksAndSitsAheadOfTheBody) {
    startGame();
    using K = DogRigContent;
    const Bounds standing = volume();
    EXPECT_NEAR(standing.min.y, 0, 1e-4f);
    EXPECT_NEAR(standing.max.y, K::kVolumeHeight, 1e-4f);
    EXPECT_NEAR(standing.center().z - gm().dogBody()->position().z, 0.5f, 1e-4f);

    dog().jump();
    stepSeconds(0.3f);
    EXPECT_NEAR(volume().min.y, K::kJumpLift, 1e-3f) << "a low wall passes under";
    stepSeconds(0.7f);
    EXPECT_NEAR(volume().min.y, 0, 1e-3f);

    dog().down();
    stepSeconds(0.3f);
    EXPECT_NEAR(volume().max.y, K::kDuckHeight, 1e-3f) << "a crossroad's bar passes over";
    stepSeconds(0.7f);
    EXPECT_NEAR(volume().max.y, K::kVolumeHeight, 1e-3f);

    // The long dog's volume sits further forward.
    gm().createDogInPetShop(static_cast<int>(PlayerSettings::Dog::Dachshund), "present_pose");
    step(2);
    EXPECT_NEAR(volume().center().z - gm().dogBody()->position().z, 2, 1e-4f);
}

TEST_F(DogTest, TurningAndTheDustKey) {
    startGame();
    const Quat from = dog().transform().localRotation();
    dog().startGame();
    stepSeconds(0.2f);  // 450 degrees a second
    EXPECT_NEAR(angleBetweenDeg(dog().transform().localRotation(), from), 90, 1.0f);
    stepSeconds(0.3f);
    EXPECT_NEAR(angleBetweenDeg(dog().transform().localRotation(), from), 180, 0.01f);

    EXPECT_EQ(dustUnder(*dog().rootBone), 0);
    pressKey("r");
    EXPECT_EQ(dustUnder(*dog().rootBone), 1) << "releasing R puffs dust";
    stepSeconds(2);
    EXPECT_EQ(dustUnder(*dog().rootBone), 0) << "a puff clears itself away";
}

// The moves only work if the volume's shapes fit the obstacles the road actually builds.
TEST(DogVolumeTest, JumpsClearLowWallsDucksClearBarsAndStandingHitsBoth) {
    RunContent run;
    std::string error;
    ASSERT_TRUE(run.load(std::string(LH_SOURCE_DIR) + "/data", error)) << error;
    using K = DogRigContent;
    using Kind = RunContent::ItemKind;
    const RunContent::Look low = run.look(Kind::Low);
    const RunContent::Look bar = run.look(Kind::Bar);
    EXPECT_GT(K::kJumpLift, low.height);
    EXPECT_LT(0, low.height) << "standing, the dog meets a low wall";
    EXPECT_LT(K::kDuckHeight, bar.gap);
    EXPECT_GT(K::kVolumeHeight, bar.gap) << "standing, the dog meets a bar";
    EXPECT_LT(K::kJumpLift, bar.gap + bar.height) << "a jump does not pass a bar";
    const RunContent::PlayerTiming& t = run.timing();
    EXPECT_LE(K::kJumpFrom, t.jumpClearFrom);
    EXPECT_GE(K::kJumpTo, t.jumpClearTo);
    EXPECT_LE(K::kDuckFrom, t.duckLowFrom);
    EXPECT_GE(K::kDuckTo, t.duckLowTo);
}

TEST_F(DogTest, ARunSteeredByKeys) {
    wearLaserHelmet();
    presetInts.push_back({"Tutorial.MovementIsComplete", 1});
    presetInts.push_back({"Tutorial.CrossroadIsComplete", 1});
    presetInts.push_back({"Tutorial.ShootTutorialIsComplete", 1});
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
    EXPECT_TRUE(dog().LaserObject) << "a tap fires once the shooting lesson is behind";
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
    EXPECT_TRUE(cam().shakeInProcess) << "the landing jolts the camera";
}

}  // namespace
}  // namespace lh
