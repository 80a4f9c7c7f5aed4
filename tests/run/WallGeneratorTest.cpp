// The obstacle generator: the start sets with the shooting-lesson rule, the shrinking spacing and
// the one-time unlock, draws only from sets not on the road, one recycle a frame, the cat
// windows and the falling car's conditions.
#include <set>

#include "RunFixture.h"

namespace lh {
namespace {

// Puts a road and a wall generator in one scene, with start sets named S0 to S6 and random sets R0
// to R7, so a test can tell what was laid from the object names alone. SetUp leaves both
// generators reset but does not start the road; tests that need it moving call startLevel
// themselves.
class WallGeneratorTest : public RunFixture {
protected:
    RoadGenerator* road = nullptr;
    WallGenerator* wg = nullptr;
    GameObject* fallCar = nullptr;
    // After a reset the draw list holds 0 to 5, and 6 and 7 join later, so the tests below rely on
    // this being eight.
    static constexpr int kRandom = 8;

    void SetUp() override {
        RunFixture::SetUp();
        std::vector<Pool> pools{{"RoadStart", 2}, {"RoadPlain", 5}, {"RoadFly", 2}};
        for (int i = 0; i < 7; ++i) pools.push_back({"S" + std::to_string(i), 1});
        for (int i = 0; i < kRandom; ++i) pools.push_back({"R" + std::to_string(i), 1});
        build(pools, [&](Scene& s) {
            road = s.createObject("Road")->addComponent<RoadGenerator>();
            road->startRoadPrefab = find("RoadStart");
            road->roadPrefabs = {{find("RoadPlain"), {}, 1}, {find("RoadFly"), {}, 1}};
            wg = s.createObject("Walls")->addComponent<WallGenerator>();
            for (int i = 0; i < 7; ++i) wg->startWalls.push_back(find("S" + std::to_string(i)));
            for (int i = 0; i < kRandom; ++i) wg->wallPrefabs.push_back(find("R" + std::to_string(i)));
            // Starts inactive, so activeSelf turning true is the sign that the generator dropped
            // the car.
            fallCar = s.createObject("FallCar", nullptr, false);
            wg->fallCarObj = fallCar;
        });
        step();
        road->resetLevel();
        wg->resetLevel();
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& w : wg->walls) out.push_back(w->name());
        return out;
    }
    // Every set goes back at once, as if it had passed.
    void clearRoad() {
        // Only R sets have an index to give back; an S set is just dropped. Without this, repeated
        // clearing would leave the generator with nothing to draw.
        for (auto& w : wg->walls) {
            w->setActive(false);
            for (int i = 0; i < kRandom; ++i)
                if (w->name() == "R" + std::to_string(i)) wg->notUsedIndex.push_back(i);
        }
        wg->walls.clear();
    }
};

TEST_F(WallGeneratorTest, ResetLaysSixStartSetsWithTheShootingLessonAfterTheBuyLesson) {
    struct Case {
        int buy, shoot;
        const char* third;
    };
    // S6 takes the third place just when buying is learnt and shooting is not; the other three
    // pairs keep S2.
    for (const Case& c : {Case{0, 0, "S2"}, Case{1, 0, "S6"}, Case{1, 1, "S2"}, Case{0, 1, "S2"}}) {
        ps->setBuyTutorialIsComplete(c.buy);
        ps->setShootTutorialIsComplete(c.shoot);
        wg->resetLevel();
        EXPECT_EQ(names(), (std::vector<std::string>{"S0", "S1", c.third, "S3", "S4", "S5"}))
            << c.buy << c.shoot;
        for (std::size_t i = 0; i < wg->walls.size(); ++i)
            EXPECT_NEAR(wg->walls[i]->transform().position().z, 80.0f * static_cast<float>(i), 1e-4);
    }
    // Several resets have run by now, so six entries show that a reset rebuilds the list instead
    // of adding to it.
    EXPECT_EQ(wg->plusPosition, 180);
    EXPECT_EQ(wg->notUsedIndex, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(WallGeneratorTest, SpacingShrinksToExactlyOneHundredAndUnlocksTheSecondGroupOnce) {
    wg->createWalls = false;  // no draws: the list shows only what the clock added
    road->startLevel();
    stepSeconds(30);
    EXPECT_GT(wg->plusPosition, 100);
    EXPECT_EQ(wg->notUsedIndex.size(), 6u);
    // The spacing reaches its floor between 30 and 45 s. The exact comparison would catch an
    // overshoot, and the 10 s after it would catch a second unlock.
    stepSeconds(15);
    EXPECT_EQ(wg->plusPosition, 100);
    EXPECT_EQ(wg->notUsedIndex, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    stepSeconds(10);
    EXPECT_EQ(wg->notUsedIndex.size(), 8u);
    wg->resetLevel();
    EXPECT_EQ(wg->plusPosition, 180);
    EXPECT_EQ(wg->notUsedIndex.size(), 6u);
}

TEST_F(WallGeneratorTest, CatWindowsAreInclusive) {
    const std::pair<int, bool> cases[] = {
        {120, false}, {121, true},  {149, true}, {150, false}, {350, false}, {351, true}, {369, true},
        {370, false}, {630, false}, {631, true}, {649, true},  {650, false}, {0, false}};
    for (auto [score, in] : cases) EXPECT_EQ(WallGenerator::inCatWindow(score), in) << score;
}

TEST_F(WallGeneratorTest, HeldBackQueueDrainsAndRefillsAt240OrBeyondTheLastSet) {
    wg->createWalls = false;
    road->startLevel();
    // The last start set stands at 400, and 12 s at the starting speed of 50 covers 600, so the
    // road is empty by now.
    stepSeconds(12);
    EXPECT_TRUE(wg->walls.empty());
    wg->createWalls = true;
    step();
    ASSERT_EQ(wg->walls.size(), 1u);
    EXPECT_NEAR(wg->walls[0]->transform().position().z, 240, 1e-3);
    // Read before the next frame, because the spacing keeps shrinking with time. The difference of
    // the two positions is compared, since both sets move with the road.
    const float spacing = wg->plusPosition;
    step();
    ASSERT_EQ(wg->walls.size(), 2u);
    EXPECT_NEAR(wg->walls[1]->transform().position().z - wg->walls[0]->transform().position().z, spacing,
                1e-3);
}

TEST_F(WallGeneratorTest, OneSetIsRecycledPerFrame) {
    // Both sets are due in the same frame, yet the count goes from six to five and then to four.
    wg->walls[0]->transform().setPosition(Vec3(0, 0, -100));
    wg->walls[1]->transform().setPosition(Vec3(0, 0, -100));
    step();
    EXPECT_EQ(wg->walls.size(), 5u);
    step();
    EXPECT_EQ(wg->walls.size(), 4u);
}

TEST_F(WallGeneratorTest, FallingCarNeedsTheLessonAndMoreThan150Steps) {
    wg->createWalls = true;
    // Empties the road before each frame so that a new set can be laid, which gives the car up to
    // 300 chances to appear.
    auto tries = [&](int frames) {
        for (int f = 0; f < frames && !fallCar->activeSelf(); ++f) {
            clearRoad();
            step();
        }
        return fallCar->activeSelf();
    };
    // The case that succeeds must come last: the car stays active afterwards, and tries would then
    // return true without running a frame.
    ps->setTutorialMovementIsComplete(1);
    road->steps = 150;
    EXPECT_FALSE(tries(300));
    ps->setTutorialMovementIsComplete(0);
    road->steps = 1000;
    EXPECT_FALSE(tries(300));
    ps->setTutorialMovementIsComplete(1);
    road->steps = 151;
    EXPECT_TRUE(tries(300));
}

TEST_F(WallGeneratorTest, ASetOnTheRoadIsNeverDrawnAgainAndTheSecondGroupComesLater) {
    wg->createWalls = true;
    road->startLevel();
    std::set<std::string> seen;
    for (int f = 0; f < 60 * 150; ++f) {
        step();
        std::set<std::string> live;
        for (const auto& w : wg->walls) {
            // insert reports false for a name already in the set, so a set standing on the road
            // twice fails here with its frame.
            EXPECT_TRUE(live.insert(w->name()).second) << w->name() << " twice at frame " << f;
            seen.insert(w->name());
        }
        EXPECT_LE(wg->walls.size(), 6u);  // the six start sets, then at most five
    }
    EXPECT_TRUE(seen.count("R6") || seen.count("R7"));
    EXPECT_EQ(logCount("Instantiate"), 0);
}

}  // namespace
}  // namespace lh
