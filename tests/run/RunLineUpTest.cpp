// What the player sees lines up with what the road meets, in the real scene: each breed's
// model, contact volume, shot and reported place share its lane's centre; the cats' bombs
// show where they will land, can be shot or jumped, and end the run when run into; a bar the
// Dachshund visibly clears lets it through standing, and stops the taller dogs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/DogRigContent.h"
#include "content/StateView.h"
#include "dog/CameraController.h"
#include "dog/DogController.h"
#include "dog/SwipeController.h"
#include "game/GameFixture.h"
#include "platform/Physics.h"
#include "run/BombController.h"
#include "run/CatController.h"
#include "run/CatsManager.h"
#include "run/RoadGenerator.h"
#include "run/WallController.h"
#include "run/WallGenerator.h"

namespace lh {
namespace {

using Dog = PlayerSettings::Dog;

class LineUpTest : public GameFixture {
protected:
    DogController& dog() { return *gm().dog; }
    bool live() { return SwipeController::instance()->enabled(); }
    Bounds volume() {
        return dog()
            .gameObject()
            .findDescendant(DogRigContent::kVolume)
            ->getComponent<BoxCollider>()
            ->worldBounds();
    }
    // A run of `breed`, two seconds in, with the road cleared.
    void runWith(Dog breed) {
        presetLessonsDone();
        presetInts.push_back({"Shop.Dogs", 15});
        presetInts.push_back({"Custom.CurrentDog", static_cast<int>(breed)});
        startGame();
        ASSERT_EQ(gm().dogName(), PlayerSettings::dogName(breed));
        ASSERT_TRUE(press("playButton"));
        stepSeconds(1.2f);
        clearRoad();
        ASSERT_TRUE(live());
    }
    void toLane(int lane) {
        const float x = RoadGenerator::kLaneX[lane];
        dog().setDesiredPos(Vec3(x, 0, 0));
        gm().cam->desiredPosition.x = x;
        stepSeconds(0.4f);
    }
    // A copy of the scene's obstacle `name` (a pooled set's child) on `lane`, `ahead` units in
    // front of the dog's volume, travelling with the road.
    GameObject* place(const std::string& name, int lane, float ahead) {
        return placeObstacle(name, RoadGenerator::kLaneX[lane], volume().max.z + ahead);
    }
    // A landed bomb of the cats' template on `lane`, `ahead` units in front of the dog.
    GameObject* bomb(int lane, float ahead) {
        const CatController* cat = CatsManager::instance->leftCat->getComponent<CatController>();
        GameObject* b = engine().scene().instantiate(
            *cat->bombPrefab, Vec3(RoadGenerator::kLaneX[lane], 0, volume().max.z + ahead), identityQuat());
        b->transform().setLocalScale(Vec3(0.7f));
        b->getComponent<BombController>()->isDown = true;
        CatsManager::instance->bombs.emplace_back(b);
        return b;
    }
    // Steps until the thing has gone by the dog (or the run ends).
    void passBy(GameObject* thing) {
        Weak<GameObject> w(thing);
        for (int i = 0; i < 240 && live(); ++i) {
            if (!w || w->transform().position().z < volume().min.z - 10) return;
            step();
        }
    }
};

class EachBreed : public LineUpTest, public testing::WithParamInterface<Dog> {};

TEST_P(EachBreed, ModelVolumeShotAndReportedPlaceShareTheLaneCentre) {
    runWith(GetParam());
    for (int lane : {0, 2, 1}) {
        toLane(lane);
        const float x = RoadGenerator::kLaneX[lane];
        EXPECT_NEAR(volume().center().x, x, 1e-3f) << "volume, lane " << lane;
        const GameObject* centre = dog().gameObject().findDescendant(DogRigContent::kModelCentre);
        ASSERT_NE(centre, nullptr);
        EXPECT_NEAR(centre->transform().position().x, x, 1e-3f) << "model, lane " << lane;
        EXPECT_NEAR(StateView::read(engine()).dog.x, x, 1e-3f) << "dog.x, lane " << lane;
        dog().availableFireCount = 1;
        dog().shoot();
        GameObject* laser = dog().laserObject.get();
        ASSERT_NE(laser, nullptr);
        EXPECT_NEAR(laser->getComponent<BoxCollider>()->worldBounds().center().x, x, 1e-3f)
            << "shot, lane " << lane;
        engine().scene().destroy(laser);
        step();
    }
}

INSTANTIATE_TEST_SUITE_P(Breeds, EachBreed,
                         testing::Values(Dog::Bulldog, Dog::Dachshund, Dog::Corgi, Dog::Huski),
                         [](const testing::TestParamInfo<Dog>& i) {
                             return std::string(PlayerSettings::dogName(i.param));
                         });

TEST_F(LineUpTest, ABarTheDachshundVisiblyClearsLetsItThroughStanding) {
    runWith(Dog::Dachshund);
    GameObject* bar = place("CrossRoad", 1, 40);
    ASSERT_NE(bar, nullptr);
    passBy(bar);
    EXPECT_TRUE(live()) << "the Dachshund runs under the bar";
    EXPECT_LT(volume().max.y, bar->getComponent<BoxCollider>()->worldBounds().min.y);
    EXPECT_LT(bar->transform().position().z, volume().min.z) << "the bar went by";
}

TEST_F(LineUpTest, StandingTheBulldogMeetsTheBar) {
    runWith(Dog::Bulldog);
    GameObject* bar = place("CrossRoad", 1, 40);
    EXPECT_GT(volume().max.y, bar->getComponent<BoxCollider>()->worldBounds().min.y);
    passBy(bar);
    EXPECT_FALSE(live());
}

TEST_F(LineUpTest, ABombInTheLaneIsShotOrJumpedOrEndsTheRun) {
    runWith(Dog::Bulldog);
    // Shot: the laser reaches a bomb lying on the road.
    dog().availableFireCount = 1;
    Weak<GameObject> shot(bomb(1, 30));
    dog().shoot();
    stepSeconds(0.5f);
    EXPECT_FALSE(shot) << "the laser blew it up";
    EXPECT_TRUE(live());

    // Jumped: the bomb passes under the feet.
    GameObject* jumped = bomb(1, 30);
    const float v = RoadGenerator::instance()->speed;
    const float clip = RoadGenerator::instance()->animationSpeed;
    // Up at full lift when the bomb comes under the volume: half way through the high part.
    stepSeconds(std::max(0.0f, 30 / v - 0.4f / clip));
    dog().jump();
    passBy(jumped);
    EXPECT_TRUE(live()) << "a jump clears a bomb";

    // Run into: the run ends.
    passBy(bomb(1, 30));
    EXPECT_FALSE(live());
}

TEST_F(LineUpTest, AThrownBombShowsWhereItWillLandUntilItIsDown) {
    runWith(Dog::Bulldog);
    const CatController* cat = CatsManager::instance->rightCat->getComponent<CatController>();
    GameObject* b = engine().scene().instantiate(*cat->bombPrefab, Vec3(14, 2.5f, 37), identityQuat());
    b->transform().setLocalScale(Vec3(0.7f));
    auto* bc = b->getComponent<BombController>();
    GameObject* marker = bc->landingMarker.get();
    ASSERT_NE(marker, nullptr);
    EXPECT_FALSE(marker->activeSelf()) << "no marker before the throw";
    bc->shoot(BombController::Position::Right);  // from the right side: across the road to x = -9
    step(10);
    EXPECT_TRUE(marker->activeInHierarchy());
    EXPECT_NEAR(marker->transform().position().x, -9, 1e-3f);
    EXPECT_NEAR(marker->transform().position().z, 37 + bc->length, 1e-3f);
    EXPECT_NEAR(marker->transform().position().y, 0, 1e-3f);
    stepSeconds(BombController::kFlightSeconds);
    EXPECT_TRUE(bc->isDown);
    EXPECT_FALSE(marker->activeInHierarchy()) << "the bomb itself shows where it is";
    EXPECT_NEAR(b->transform().position().x, -9, 1e-3f);
}

}  // namespace
}  // namespace lh
