// The road: five segments at reset, movement at the run speed, the ramp and its ceiling, the
// score pushed every frame, one recycle per frame, landmarks in order and once per run, the
// flying car and shield icon limits, "Instantiate" when a pool has no copy.
#include <algorithm>
#include <cmath>
#include <set>

#include "RunFixture.h"

namespace lh {
namespace {

// Runs a RoadGenerator on simple pooled segments and inspects its segment list after stepped
// frames. Each test first calls buildRoad, which sets up pools, prefabs and landmarks, lets the
// generator start in one frame and then resets it, leaving five segments laid and the road
// standing. Tests that need movement then call startLevel or set the speed themselves. Segments
// travel towards negative z, leave at the front of the list and join at its back, so index 0 and
// back() are where changes show.
class RoadGeneratorTest : public RunFixture {
protected:
    RoadGenerator* road = nullptr;
    GameObject* mainRoad = nullptr;

    // coef is the landmark's length in plain segments; distance is the number of steps from which
    // it is due.
    struct SightDef {
        std::string name;
        int coef;
        int distance;
    };
    // The first prefab has a special part: the reset lays it after the two start segments, and it
    // is the only one laid until the movement lesson is done.
    void buildRoad(std::vector<std::string> prefabs, std::vector<SightDef> sights = {},
                   float configured = 0.9f, float maxSpeed = 50) {
        std::vector<Pool> pools{{"RoadStart", 2}};
        // "Unpooled" gets no pool but still joins roadPrefabs below, so the generator has to make
        // that segment itself.
        for (const auto& p : prefabs)
            if (p != "Unpooled") pools.push_back({p, 3});
        for (const auto& s : sights) pools.push_back({s.name, 1});
        templates.push_back(
            std::make_unique<ObjectTemplate>("FlyCar", [](Scene& s) { return s.createObject("FlyCar"); }));
        templates.push_back(std::make_unique<ObjectTemplate>(
            "ShieldIcon", [](Scene& s) { return s.createObject("ShieldIcon"); }));
        // It is not among the pools handed to build, so its template is added here for find to
        // return.
        if (std::find(prefabs.begin(), prefabs.end(), "Unpooled") != prefabs.end()) tmpl("Unpooled");
        build(pools, [&](Scene& s) {
            mainRoad = s.createObject("MainRoad");
            road = s.createObject("Road")->addComponent<RoadGenerator>();
            // Has to be set before the first step: the start keeps it as startSpeed and sets speed
            // to 0.
            road->speed = configured;
            road->maxSpeed = maxSpeed;
            road->startRoadPrefab = find("RoadStart");
            for (const auto& p : prefabs) road->roadPrefabs.push_back({find(p), {}, 1});
            for (const auto& sd : sights)
                road->sights.push_back({{find(sd.name), {}, sd.coef}, sd.distance, false});
            road->flyCarPrefab = find("FlyCar");
            road->shieldIconPrefab = find("ShieldIcon");
            road->mainRoad = mainRoad;
        });
        step();  // start(): the road stands
        road->resetLevel();
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& r : road->roads) out.push_back(r.obj->name());
        return out;
    }
    float z(std::size_t i) const { return road->roads[i].obj->transform().position().z; }
    void movementDone(bool done) { ps->setTutorialMovementIsComplete(done ? 1 : 0); }
};

TEST_F(RoadGeneratorTest, ResetLaysTwoStartAndThreePlainSegmentsAndTheRoadStands) {
    buildRoad({"RoadPlain", "RoadFly"});
    EXPECT_EQ(road->startSpeed, 0.9f);
    EXPECT_EQ(road->speed, 0);
    EXPECT_EQ(names(),
              (std::vector<std::string>{"RoadStart", "RoadStart", "RoadPlain", "RoadPlain", "RoadPlain"}));
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(z(i), 82.6f * static_cast<float>(i), 1e-3);
        EXPECT_EQ(road->roads[i].obj->parent(), &road->gameObject());
        EXPECT_NEAR(road->roads[i].obj->transform().eulerAngles().y, 180, 1e-3);
    }
    // A second reset hands the same copies back out: nothing new is made.
    road->resetLevel();
    // Index 0 is the "RoadStart" pool, so this is "RoadPlain". Its three copies are all on the
    // road, and a reset that did not return them before laying new ones would grow the pool to
    // six.
    EXPECT_EQ(PoolManager::pools()[1].pool->objects().size(), 3u);
    EXPECT_EQ(road->steps, 0);
    EXPECT_TRUE(mainRoad->activeSelf());
}

TEST_F(RoadGeneratorTest, StandingRoadMovesNothingButStillPushesTheTruncatedScore) {
    buildRoad({"RoadPlain", "RoadFly"});
    // Any value other than 0 will do; it shows that the score is overwritten even though no
    // distance was run.
    sm->curScore = 42;
    step(120);
    EXPECT_EQ(sm->curScore, 0);
    EXPECT_NEAR(z(0), 0, 1e-6);
    EXPECT_EQ(road->steps, 0);
    EXPECT_EQ(road->speed, 0);  // the ramp does not step while standing
    // The road stands, so steps keeps this value; rounding would give 13.
    road->steps = 12.999f;
    step();
    EXPECT_EQ(sm->curScore, 12);
}

TEST_F(RoadGeneratorTest, RunningMovesTheRoadAndCountsStepsAndTheMainRoadLeaves) {
    buildRoad({"RoadPlain", "RoadFly"});
    road->startLevel();
    stepSeconds(1);
    // One step is 10 units, so a second at 50 units/s gives 5. The default ceiling of 50 keeps the
    // ramp from raising the speed.
    EXPECT_NEAR(road->steps, 5, 0.05);
    EXPECT_NEAR(z(2), 2 * 82.6f - 50, 0.5);
    EXPECT_NEAR(mainRoad->transform().position().z, -50, 0.5);
    stepSeconds(1);
    EXPECT_FALSE(mainRoad->activeSelf());
}

TEST_F(RoadGeneratorTest, AtMostOneSegmentIsRecycledPerFrame) {
    buildRoad({"RoadPlain", "RoadFly"});
    // Both are past the limit of -90 while the road stands, so recycling is the only thing that
    // can change the list.
    for (std::size_t i = 0; i < 2; ++i) road->roads[i].obj->transform().setPosition(Vec3(0, 0, -100));
    GameObject* second = road->roads[1].obj.get();
    step();
    ASSERT_EQ(road->roads.size(), 5u);
    EXPECT_EQ(road->roads[0].obj.get(), second);
    // The new segment goes one length beyond the last, 330.4 + 82.6 = 413; the next frame's goes
    // to 495.6.
    EXPECT_NEAR(z(4), 4 * 82.6f + 82.6f, 1e-3);
    step();
    EXPECT_NE(road->roads[0].obj.get(), second);
    EXPECT_NEAR(z(4), 6 * 82.6f, 1e-3);
}

TEST_F(RoadGeneratorTest, LongLandmarkStaysUntilTwiceTheLimitAndTheNextComesTwoLengthsOn) {
    buildRoad({"RoadPlain", "RoadFly"}, {{"SightLong", 2, 0}});
    road->startLevel();
    bool seen = false, passedFront = false;
    // The first recycle comes after about 90 / 50 = 1.8 s and can lay the landmark near z = 323.
    // Reaching -180 takes about 10 s more, so 14 s cover its whole passage.
    for (int f = 0; f < 60 * 14; ++f) {
        step();
        for (std::size_t i = 0; i < road->roads.size(); ++i) {
            if (road->roads[i].obj->name() != "SightLong") continue;
            seen = true;
            EXPECT_EQ(road->roads[i].lengthCoef, 2);
            // The limit grows with the length, 2 * -90 = -180, and the extra unit allows for one
            // frame of travel.
            EXPECT_GE(z(i), -180 - 1.0f);
            if (i + 1 < road->roads.size()) {
                EXPECT_NEAR(z(i + 1) - z(i), 2 * 82.6f, 1e-2);
            }
            if (i == 0 && z(0) < -90) passedFront = true;  // past a plain segment's limit, still here
        }
    }
    EXPECT_TRUE(seen);
    EXPECT_TRUE(passedFront);
}

TEST_F(RoadGeneratorTest, LandmarksComeInListOrderOncePerRun) {
    // B is due at once but waits for A, which is due only at 30 steps.
    buildRoad({"RoadPlain", "RoadFly"}, {{"SightA", 1, 30}, {"SightB", 1, 0}});
    std::vector<std::pair<std::string, float>> placed;
    // back() changes only when a segment is laid, so comparing it with the previous frame's
    // records each placement once. 20 s at 50 units/s make 100 steps, well past the 30 that the
    // first landmark needs.
    auto run = [&](float seconds) {
        road->startLevel();
        GameObject* last = road->roads.back().obj.get();
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            step();
            GameObject* now = road->roads.back().obj.get();
            if (now != last && (now->name() == "SightA" || now->name() == "SightB"))
                placed.push_back({now->name(), road->steps});
            last = now;
        }
    };
    run(20);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].first, "SightA");
    EXPECT_GE(placed[0].second, 30);
    EXPECT_EQ(placed[1].first, "SightB");
    // The reset has to make the landmarks due again as well as put steps back to 0.
    road->resetLevel();
    placed.clear();
    run(20);
    EXPECT_EQ(placed.size(), 2u);  // a new run shows them again
}

TEST_F(RoadGeneratorTest, BeforeTheMovementLessonEverySegmentIsPlainAndNoCarFlies) {
    buildRoad({"RoadPlain", "RoadFly", "RoadOther"});
    movementDone(false);
    road->startLevel();
    // 30 s move the road 1500 units, about 18 segments, so none of those laid by the reset are
    // left in the final check.
    for (int f = 0; f < 60 * 30; ++f) {
        step();
        EXPECT_FALSE(road->flyCar);
    }
    for (std::size_t i = 0; i < road->roads.size(); ++i) EXPECT_EQ(road->roads[i].obj->name(), "RoadPlain");
}

TEST_F(RoadGeneratorTest, OneFlyingCarAndOneShieldIconAtATimeAndTheCarComesWithItsSegment) {
    buildRoad({"RoadPlain", "RoadFly"});
    movementDone(true);
    road->startLevel();
    int cars = 0, icons = 0;
    GameObject* lastCar = nullptr;
    GameObject* lastIcon = nullptr;
    for (int f = 0; f < 60 * 120; ++f) {
        step();
        int carCount = 0, iconCount = 0;
        for (GameObject* o : scene().objects()) {
            // An object marked for destruction may still be listed in the frame its successor
            // appears, and counting it would break the limit of one.
            if (!o || o->destroyRequested()) continue;
            carCount += o->name() == "FlyCar";
            iconCount += o->name() == "ShieldIcon";
        }
        EXPECT_LE(carCount, 1);
        EXPECT_LE(iconCount, 1);
        // A new pointer marks the frame in which the car was made. The checks belong in that
        // frame, while the car's segment is still the last one.
        if (road->flyCar && road->flyCar.get() != lastCar) {
            ++cars;
            lastCar = road->flyCar.get();
            EXPECT_EQ(road->roads.back().obj->name(), "RoadFly");
            EXPECT_NEAR(lastCar->transform().position().z, z(road->roads.size() - 1), 1e-3);
        }
        if (road->shieldIconObject && road->shieldIconObject.get() != lastIcon) {
            ++icons;
            lastIcon = road->shieldIconObject.get();
            const Vec3 p = lastIcon->transform().position();
            EXPECT_TRUE(p.x == -9 || p.x == 0 || p.x == 9);
            EXPECT_EQ(p.y, 2);
            // The icon is placed one plain length beyond the start of the last segment, in one of
            // the three lanes.
            EXPECT_NEAR(p.z, z(road->roads.size() - 1) + 82.6f, 1e-3);
        }
    }
    // At least two of each show that the limit is lifted once the earlier one is gone.
    EXPECT_GE(cars, 2);
    EXPECT_GE(icons, 2);
}

TEST_F(RoadGeneratorTest, RampAddsFivePercentEveryFourSecondsUpToTheCeiling) {
    buildRoad({"RoadPlain", "RoadFly"}, {}, 10, 11);
    // Set directly because startLevel would run the road at 50, far above this ceiling of 11.
    road->speed = 10;
    stepSeconds(4.1f);
    // Each wait just exceeds the 4 s interval, and a step is 5 % of the configured 10, so 0.5:
    // first 10.5, then 11.
    EXPECT_FLOAT_EQ(road->speed, 10.5f);
    stepSeconds(4.1f);
    EXPECT_FLOAT_EQ(road->speed, 11);
    stepSeconds(8.2f);
    EXPECT_EQ(road->speed, 11);
    // About 1.636 with the road at its ceiling.
    EXPECT_NEAR(road->animationSpeed, 1 + 0.7f * 1 / 1.1f, 1e-5);
    road->resetLevel();
    EXPECT_EQ(road->animationSpeed, 1);
}

TEST_F(RoadGeneratorTest, CeilingAtTheStartSpeedKeepsTheRunAndItsAnimationsSteady) {
    // A step here would be 2.5, to 52.5, but the ceiling holds the speed at 50. With no gain over
    // the start speed the animation factor stays at 1.
    buildRoad({"RoadPlain", "RoadFly"}, {}, 50, 50);
    road->startLevel();
    stepSeconds(10);
    EXPECT_EQ(road->speed, 50);
    EXPECT_FLOAT_EQ(road->animationSpeed, 1);
}

TEST_F(RoadGeneratorTest, AnEmptyPoolIsReportedAndTheSegmentIsMadeFresh) {
    buildRoad({"Unpooled", "RoadFly"});
    // Until the lesson is done the first prefab is always chosen, which makes "Unpooled" certain
    // instead of a matter of chance.
    movementDone(false);
    EXPECT_EQ(logCount("Instantiate"), 0);  // the reset makes its copies quietly
    road->startLevel();
    // 125 units at 50 a second, enough to pass the limit of -90 and force a recycle.
    stepSeconds(2.5f);
    EXPECT_GE(logCount("Instantiate"), 1);
    EXPECT_EQ(road->roads.back().obj->name(), "Unpooled");
    EXPECT_NEAR(z(4) - z(3), 82.6f, 1e-3);
}

}  // namespace
}  // namespace lh
