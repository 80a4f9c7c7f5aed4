// Cats and bombs: lanes in pairs, firing only while the road ahead is nearly clear, the visit
// timed from the call in game time, running away at a crash, bomb arcs and landings, reset.
#include "RunFixture.h"
#include "run/BombController.h"
#include "run/CatController.h"

namespace lh {
namespace {

// A small run scene with a road, walls and a cats manager, without the rest of the game. The two
// cats share one bomb template and stand on opposite sides of the road. Tests start the road
// themselves, then either let createCats run a whole visit or drive a single cat by hand. The wall
// generator matters throughout, because a visit switches wall creation off and its end, a crash or
// a reset switches it on again.
class CatsTest : public RunFixture {
protected:
    RoadGenerator* road = nullptr;
    WallGenerator* wg = nullptr;
    CatsManager* cats = nullptr;

    void SetUp() override {
        RunFixture::SetUp();
        std::vector<Pool> pools{{"RoadStart", 2}, {"RoadPlain", 5}, {"RoadFly", 2}};
        // These names are built the same way in the setup callback below, where find looks them
        // up, so the counts of 7 and 6 must match in both places.
        for (int i = 0; i < 7; ++i) pools.push_back({"S" + std::to_string(i), 1});
        for (int i = 0; i < 6; ++i) pools.push_back({"R" + std::to_string(i), 1});
        // The bomb template is added before build, since the setup callback asks for it by name
        // when it equips the cats.
        templates.push_back(std::make_unique<ObjectTemplate>("Bomb", [](Scene& s) {
            GameObject* b = s.createObject("Bomb");
            b->setTag("Bomb");
            b->addComponent<BombController>();
            return b;
        }));
        build(pools, [&](Scene& s) {
            road = s.createObject("Road")->addComponent<RoadGenerator>();
            road->startRoadPrefab = find("RoadStart");
            road->roadPrefabs = {{find("RoadPlain"), {}, 1}, {find("RoadFly"), {}, 1}};
            wg = s.createObject("Walls")->addComponent<WallGenerator>();
            for (int i = 0; i < 7; ++i) wg->startWalls.push_back(find("S" + std::to_string(i)));
            for (int i = 0; i < 6; ++i) wg->wallPrefabs.push_back(find("R" + std::to_string(i)));
            cats = s.createObject("Cats")->addComponent<CatsManager>();
            for (const char* name : {"LeftCat", "RightCat"}) {
                GameObject* cat = s.createObject(name, nullptr, false);
                auto* cc = cat->addComponent<CatController>();
                cc->bombPrefab = find("Bomb");
                cc->gun = s.createObject("Gun", cat);
                cc->gun->transform().setLocalPosition(Vec3(0, -0.5f, 0));
                (std::string(name) == "LeftCat" ? cats->leftCat : cats->rightCat) = cat;
            }
        });
        step();
        cats->resetCats();
        road->resetLevel();
        wg->resetLevel();
    }
    CatController& cat(GameObject* o) { return *o->getComponent<CatController>(); }
    // An entry in the bomb list may be an empty handle, or may point to a bomb that is marked for
    // destruction but not yet gone. Neither counts as live.
    int liveBombs() const {
        int n = 0;
        for (const auto& b : cats->bombs) n += b && !b->destroyRequested();
        return n;
    }
};

TEST_F(CatsTest, BombLanesComeInPairsOfTwoDifferentLanes) {
    int firstOfPair[3] = {0, 0, 0};
    // Calls are read two at a time, so this relies on a fresh manager beginning at the first half
    // of a pair; one extra call before the loop would compare lanes from different pairs. If the
    // three lanes are equally likely, the chance of one never coming first in 60 pairs is below
    // one in a billion.
    for (int pair = 0; pair < 60; ++pair) {
        const auto a = cats->getRandomPos();
        const auto b = cats->getRandomPos();
        EXPECT_NE(a, b);
        ++firstOfPair[static_cast<int>(a)];
    }
    for (int n : firstOfPair) EXPECT_GT(n, 0);  // each pair starts again from all three lanes
}

TEST_F(CatsTest, ThrowsLandOnTheLanesFromEitherSide) {
    using P = BombController::Position;
    struct Case {
        float x;
        P dir;
        float mid, land;
    };
    // The landing x depends on the lane alone: Left is +9, Center 0 and Right -9, whichever side
    // the throw comes from. The middle x is halfway for the near and centre lanes, for example
    // (-14 + -9) / 2 = -11.5. For the far lane it is 2 units from the centre line where halfway
    // would be 2.5.
    const Case cases[] = {{-14, P::Left, -2, 9},   {-14, P::Center, -7, 0}, {-14, P::Right, -11.5f, -9},
                          {14, P::Left, 11.5f, 9}, {14, P::Center, 7, 0},   {14, P::Right, 2, -9}};
    for (const Case& c : cases) {
        float mx = 0, lx = 0;
        BombController::flightX(c.x, c.dir, mx, lx);
        EXPECT_FLOAT_EQ(mx, c.mid) << c.x << " " << static_cast<int>(c.dir);
        EXPECT_FLOAT_EQ(lx, c.land) << c.x << " " << static_cast<int>(c.dir);
    }
}

TEST_F(CatsTest, CatsFireOnlyOnceAtMostOneSetIsLeftAndPairsNeverShareALane) {
    road->startLevel();
    step();
    cats->createCats();
    EXPECT_TRUE(cats->catsMode);
    EXPECT_FALSE(wg->createWalls);
    EXPECT_TRUE(cats->leftCat->activeSelf());
    EXPECT_NEAR(cats->rightCat->transform().position().x, 14, 1e-5);
    int last = 0;
    // With wall creation off, the sets still standing pass by and are not replaced, so the cats
    // hold their fire at first. The loop runs long enough for at least two volleys, which the
    // check for four bombs below confirms.
    for (int f = 0; f < 60 * 14; ++f) {
        step();
        const int now = static_cast<int>(cats->bombs.size());
        if (now > last) {
            EXPECT_LE(wg->walls.size(), 1u);
            EXPECT_EQ(now % 2, 0);  // both cats fire in the same frame
        }
        last = now;
    }
    ASSERT_GE(cats->bombs.size(), 4u);
    // Each pair lands on two different lanes, 45 units ahead of the throw.
    for (std::size_t i = 0; i + 1 < cats->bombs.size(); i += 2) {
        GameObject* a = cats->bombs[i].get();
        GameObject* b = cats->bombs[i + 1].get();
        // A bomb's x is still changing in flight, so a pair is compared only once both have
        // landed. Pairs whose bombs are already gone are skipped.
        if (!a || !b || !a->getComponent<BombController>()->isDown ||
            !b->getComponent<BombController>()->isDown)
            continue;
        EXPECT_NE(a->transform().position().x, b->transform().position().x);
    }
}

TEST_F(CatsTest, VisitEndsFifteenGameSecondsAfterTheCallAndSlowMotionStretchesIt) {
    road->startLevel();
    eng->time().setTimeScale(0.5f);
    cats->createCats();
    stepSeconds(29.8f);  // 14.9 s of game time
    EXPECT_FALSE(wg->createWalls);
    // The total is now 30.2 real seconds, or 15.1 game seconds, just past the end of the visit.
    // Walls come back at that moment, while catsMode stays on until the cats have left.
    stepSeconds(0.4f);
    EXPECT_TRUE(wg->createWalls);
    EXPECT_TRUE(cats->catsMode);  // still walking back
    eng->time().setTimeScale(1);
    stepSeconds(4.5f);
    EXPECT_FALSE(cats->catsMode);
    EXPECT_FALSE(cats->leftCat->activeSelf());
    EXPECT_FALSE(cats->rightCat->activeSelf());
}

TEST_F(CatsTest, CrashSendsPresentCatsRunningAndLeavesAbsentOnesAlone) {
    road->startLevel();
    cats->runAway();  // nobody there
    EXPECT_FALSE(cats->leftCat->activeSelf());
    EXPECT_FALSE(wg->createWalls && cats->catsMode);

    cats->createCats();
    stepSeconds(2);
    // A standing road is how these tests stage a crash; runAway is then called directly.
    road->speed = 0;
    cats->runAway();
    EXPECT_TRUE(wg->createWalls);
    EXPECT_FLOAT_EQ(cat(cats->leftCat).moveSpeed, 40);
    // 550 / 40 is 13.75 s, so 15 s is enough for both cats to get away and be switched off.
    stepSeconds(15);  // 550 units at 40 a second
    EXPECT_FALSE(cats->catsMode);
    EXPECT_FALSE(cats->leftCat->activeSelf());
    EXPECT_FALSE(cats->rightCat->activeSelf());
    stepSeconds(15);  // the end of the visit finds the road standing and does nothing
    EXPECT_FALSE(cats->leftCat->activeSelf());
}

TEST_F(CatsTest, BombLandingAfterTheCrashStaysAndOneLeftBehindIsRemoved) {
    // The standing walls are taken away so that nothing but the thrown bomb is on the road.
    for (auto& w : wg->walls) w->setActive(false);
    wg->walls.clear();
    road->startLevel();
    cats->rightCat->setActive(true);
    cats->rightCat->transform().setPosition(Vec3(14, 0, 36));
    // The target is set to the spot where the cat already stands, so it has no reason to walk off
    // before or during the throw.
    cat(cats->rightCat).desiredPosition = Vec3(14, 0, 36);
    cat(cats->rightCat).shoot();
    ASSERT_EQ(cats->bombs.size(), 1u);
    GameObject* bomb = cats->bombs[0].get();
    EXPECT_NEAR(bomb->transform().localScale().x, 0.7f, 1e-6);
    road->speed = 0;  // the crash, mid-flight
    cat(cats->rightCat).stopShoot();
    stepSeconds(1.2f);
    ASSERT_TRUE(bomb->getComponent<BombController>()->isDown);
    const Vec3 landed = bomb->transform().position();
    EXPECT_NEAR(landed.z, 36 + 1 + 45, 1e-3);
    EXPECT_NEAR(landed.y, 0, 1e-3);
    stepSeconds(1);
    // With the road at speed 0 a landed bomb must not drift at all, so the positions are compared
    // exactly.
    EXPECT_EQ(bomb->transform().position(), landed);

    // The handle is taken while the bomb still exists, because the raw pointer must not be used
    // once the bomb is destroyed. Four seconds at 50 bring 200 units of road past, which leaves
    // the bomb far behind.
    Weak<GameObject> w(bomb);
    road->speed = 50;
    stepSeconds(4);
    EXPECT_FALSE(w);
}

TEST_F(CatsTest, ResetRemovesBombsAndPutsEverythingAway) {
    // Cats fire when at most one wall set is left, so clearing the sets lets them throw well
    // within the seven seconds below.
    for (auto& w : wg->walls) w->setActive(false);
    wg->walls.clear();
    road->startLevel();
    cats->createCats();
    stepSeconds(7);
    EXPECT_GT(liveBombs(), 0);
    cats->resetCats();
    step();
    EXPECT_EQ(liveBombs(), 0);
    EXPECT_TRUE(cats->bombs.empty());
    EXPECT_FALSE(cats->catsMode);
    EXPECT_TRUE(wg->createWalls);
    // The reset comes about 7 s into a 15 s visit, so its end is still waiting. It has to be
    // cancelled too, or it would go off during the next run.
    EXPECT_FALSE(cats->visitPending());
    EXPECT_FALSE(cats->rightCat->activeSelf());
}

}  // namespace
}  // namespace lh
