// The dog's moves against the road's own obstacles in a run: a jump clears a low wall and a
// duck passes under a crossroad's bar, timed as a player would, while standing still (or
// jumping into a bar) ends the run. The road's generated sets are cleared so that each case
// meets just the one copied obstacle, travelling with the road.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/DogContent.h"
#include "content/DogRigContent.h"
#include "dog/DogColliderController.h"
#include "dog/DogController.h"
#include "dog/SwipeController.h"
#include "game/GameFixture.h"
#include "platform/Animator.h"
#include "platform/Physics.h"
#include "run/RoadGenerator.h"
#include "run/WallController.h"
#include "run/WallGenerator.h"

namespace lh {
namespace {

enum class Move { None, Jump, Duck, Shoot };

struct Case {
    const char* what;
    const char* obstacle;  // the content's object name of the model
    Move move;
    bool survives;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class DogRunTest : public GameFixture, public testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        presetLessonsDone();
    }
    DogController& dog() { return *gm().dog; }
    bool live() { return SwipeController::instance()->enabled(); }
    Bounds volume() {
        return dog().gameObject().findDescendant("PlayerVolume")->getComponent<BoxCollider>()->worldBounds();
    }


    // A copy of the content's obstacle `name`, in the dog's lane, `ahead` units in front of it.
    GameObject* place(const std::string& name, float ahead) {
        return placeObstacle(name, dog().transform().position().x, volume().max.z + ahead);
    }
};

TEST_P(DogRunTest, MovesAgainstTheRoadsObstacles) {
    const Case& c = GetParam();
    startGame();
    ASSERT_TRUE(press("playButton"));
    stepSeconds(1.1f);
    ASSERT_TRUE(live());
    clearRoad();
    GameObject* obstacle = place(c.obstacle, 60);
    ASSERT_NE(obstacle, nullptr) << "the content has no " << c.obstacle;
    Animator* volumeAnim = dog().colliderController->animator;

    DogContent dogs;
    std::string error;
    ASSERT_TRUE(dogs.load(std::string(LH_SOURCE_DIR) + "/data/dogs.json", "data/dogs.json", error)) << error;
    const DogRigContent::Moves& m = dogs.moves();
    bool moved = false, passed = false;
    for (int i = 0; i < 300 && live(); ++i) {
        const Bounds ob = obstacle->getComponent<BoxCollider>()->worldBounds();
        const Bounds me = volume();
        const float gap = ob.min.z - me.max.z;
        if (gap < -20) {  // well past the dog
            passed = true;
            break;
        }
        if (!moved && c.move == Move::Shoot && gap < 40) {
            dog().availableFireCount = 1;
            dog().shoot();
            moved = true;
        }
        if (!moved && (c.move == Move::Jump || c.move == Move::Duck)) {
            // Move so that the obstacle is over the dog in the middle of the clear part of the clip,
            // at the road's speed and the clips' present speed.
            const float v = RoadGenerator::instance()->speed;
            const float s = volumeAnim->getFloat("speedAnimation");
            const float mid = c.move == Move::Jump ? (m.jumpRiseTo + m.jumpFallFrom) * 0.5f
                                                   : (m.duckDownTo + m.duckUpFrom) * 0.5f;
            const float across = (ob.max.z - ob.min.z) + (me.max.z - me.min.z);
            if (gap <= mid * v / s - across * 0.5f) {
                if (c.move == Move::Jump)
                    dog().jump();
                else
                    dog().down();
                moved = true;
            }
        }
        step();
    }
    EXPECT_EQ(live(), c.survives);
    EXPECT_TRUE(passed || !c.survives) << "the obstacle went by";
    EXPECT_TRUE(moved || c.move == Move::None);
    EXPECT_TRUE(c.move != Move::Shoot || !obstacle->activeInHierarchy()) << "the laser broke it";
}

INSTANTIATE_TEST_SUITE_P(Obstacles, DogRunTest,
                         testing::Values(Case{"a jump clears a low wall", "LowWall", Move::Jump, true},
                                         Case{"standing, a low wall ends the run", "LowWall", Move::None,
                                              false},
                                         Case{"a duck passes under a bar", "CrossRoad", Move::Duck, true},
                                         Case{"standing, a bar ends the run", "CrossRoad", Move::None, false},
                                         Case{"a jump meets the bar", "CrossRoad", Move::Jump, false},
                                         Case{"a duck meets the low wall", "LowWall", Move::Duck, false},
                                         Case{"a shot breaks a low wall", "LowWall", Move::Shoot, true},
                                         Case{"a shot breaks a tall wall", "TallWall", Move::Shoot, true}));

}  // namespace
}  // namespace lh
