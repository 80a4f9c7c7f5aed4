// Contacts of the run world's own volumes: the laser breaks the first wall or bomb and goes with
// it but passes crossroads, keeps flying while the road stands and lasts 2.5 s; a clearing
// volume switches off all but the spared tags; the fire rolls with the road.
#include "RunFixture.h"
#include "platform/Physics.h"
#include "run/FireExplosionController.h"
#include "run/HitboxDestroyer.h"
#include "run/LaserController.h"
#include "run/WallController.h"

namespace lh {
namespace {

// Places single obstacles, a laser, a clearing volume or a fire by hand and lets contacts and
// movement play out over stepped frames. The one RoadGenerator made in SetUp provides the speed
// that the laser and the fire respond to. Both helper methods put their bodies at x = 0 and the
// same height, so z alone decides what a shot meets and when. Objects expected to be destroyed are
// checked through Weak handles, which then turn false, while those merely switched off stay
// readable through plain pointers.
class ObstacleContactsTest : public RunFixture {
protected:
    RoadGenerator* road = nullptr;
    void SetUp() override {
        RunFixture::SetUp();
        templates.push_back(
            std::make_unique<ObjectTemplate>("Broken", [](Scene& s) { return s.createObject("Broken"); }));
        build({}, [&](Scene& s) { road = s.createObject("Road")->addComponent<RoadGenerator>(); });
        step();
    }
    // The tag doubles as the object's name. Tag and type are separate arguments, so a caller has
    // to pass a matching pair.
    GameObject* obstacle(const char* tag, WallController::Type type, float z) {
        GameObject* o = scene().createObject(tag);
        o->setTag(tag);
        o->transform().setPosition(Vec3(0, 1, z));
        // With a half depth of 0.75 and the laser's radius of 0.5, contact begins 1.25 units
        // before the obstacle's z. A laser at 50 units/s moves about 0.83 a frame, so it cannot
        // skip over the box between two frames.
        o->addComponent<BoxCollider>()->size = Vec3(8, 2, 1.5f);
        auto* w = o->addComponent<WallController>();
        w->type = type;
        w->wallDestroyPrefab = find("Broken");
        return o;
    }
    GameObject* laser(float z) {
        GameObject* l = scene().createObject("Laser");
        l->setTag("Laser");
        l->transform().setPosition(Vec3(0, 1, z));
        l->addComponent<SphereCollider>()->radius = 0.5f;
        l->addComponent<LaserController>();
        return l;
    }
};

TEST_F(ObstacleContactsTest, LaserPassesCrossroadsAndGoesWithTheFirstWall) {
    // The bar is nearer and is touched first, at about z = 3.75; the wall follows at 13.75. A
    // laser that stopped at the bar would leave the wall standing.
    GameObject* bar = obstacle("CrossRoad", WallController::Type::CrossRoad, 5);
    GameObject* wall = obstacle("Wall", WallController::Type::Wall, 15);
    Weak<GameObject> shot(laser(0));
    stepSeconds(0.5f);  // 25 units at 50 a second: through the bar, into the wall
    EXPECT_TRUE(bar->activeSelf());
    EXPECT_FALSE(wall->activeSelf());
    EXPECT_FALSE(shot);
}

TEST_F(ObstacleContactsTest, LaserBlowsUpABomb) {
    // A bomb is destroyed outright, unlike the wall, which is only deactivated, so it needs a weak
    // handle. Contact comes at about z = 8.75, well within the 20 units flown in 0.4 s.
    Weak<GameObject> bomb(obstacle("Bomb", WallController::Type::Bomb, 10));
    Weak<GameObject> shot(laser(0));
    stepSeconds(0.4f);
    EXPECT_FALSE(bomb);
    EXPECT_FALSE(shot);
}

TEST_F(ObstacleContactsTest, LaserFliesOnAtFiftyWhileTheRoadStandsAndLastsTwoAndAHalfSeconds) {
    road->speed = 0;
    GameObject* shot = laser(0);
    Weak<GameObject> w(shot);
    stepSeconds(1);
    EXPECT_NEAR(shot->transform().position().z, 50, 1.0f);
    road->speed = 30;
    stepSeconds(1);
    // On a moving road the laser takes the road's speed: 50 units from the first second plus 30
    // from this one.
    EXPECT_NEAR(shot->transform().position().z, 80, 1.5f);
    // Brings the flight to 2.6 s, just past its lifetime. The plain pointer must not be used from
    // here on.
    stepSeconds(0.6f);
    EXPECT_FALSE(w);
}

TEST_F(ObstacleContactsTest, ClearingVolumeSwitchesOffAllButTheSparedTags) {
    GameObject* clearer = scene().createObject("Clearer");
    clearer->setTag("HitboxDestroyer");
    // The volume and all the bodies stay at the origin, so they overlap from the first step and
    // only the tag decides which go.
    clearer->addComponent<BoxCollider>()->size = Vec3(30, 10, 10);
    clearer->addComponent<HitboxDestroyer>();
    const std::pair<const char*, bool> cases[] = {
        {"Wall", false},  {"Untagged", false},     {"Laser", true},
        {"Player", true}, {"FireExplosion", true}, {"CrossRoad", true},
        {"Shield", true}, {"Bomb", true},          {"TutorialHitbox", true},
    };
    std::vector<GameObject*> bodies;
    for (auto [tag, stays] : cases) {
        GameObject* o = scene().createObject(tag);
        o->setTag(tag);
        o->addComponent<SphereCollider>();
        bodies.push_back(o);
    }
    step();
    for (std::size_t i = 0; i < bodies.size(); ++i)
        EXPECT_EQ(bodies[i]->activeSelf(), cases[i].second) << cases[i].first;
}

TEST_F(ObstacleContactsTest, FireRollsTowardsTheDogWithTheRoad) {
    road->speed = 50;
    GameObject* fire = scene().createObject("Fire");
    fire->transform().setPosition(Vec3(0, 2, 40));
    fire->addComponent<FireExplosionController>();
    step();  // its first frame starts it
    stepSeconds(1);
    // 40 - 50 * 1 = -10; the tolerance leaves room for one frame of travel, about 0.83.
    EXPECT_NEAR(fire->transform().position().z, -10, 1.0f);
}

}  // namespace
}  // namespace lh
