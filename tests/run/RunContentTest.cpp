// The run world's content: the data checks at start-up, a way through every obstacle set for
// the dog's timing at every speed of a run, and the real scene run headless for a minute.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <tuple>

#include "content/DataFile.h"
#include "content/GameScene.h"
#include "content/RunContent.h"
#include "game/GameManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "progress/PlayerSettings.h"
#include "run/CatsManager.h"
#include "run/ObjectPooling.h"
#include "run/PoolManager.h"
#include "run/RoadGenerator.h"
#include "run/WallGenerator.h"

namespace lh {
namespace {

const std::string kDataDir = std::string(LH_SOURCE_DIR) + "/data";

nlohmann::json readJson(const std::string& file) {
    std::ifstream in(kDataDir + "/" + file);
    std::stringstream ss;
    ss << in.rdbuf();
    return nlohmann::json::parse(ss.str());
}

std::unique_ptr<RunContent> loadedContent() {
    auto c = std::make_unique<RunContent>();
    std::string error;
    EXPECT_TRUE(c->load(kDataDir, error)) << error;
    return c;
}

// --- data checks -----------------------------------------------------------------------------

TEST(RunContentData, BrokenFilesStopStartUpNamingTheFileAndTheField) {
    struct Case {
        const char* what;
        const char* file;
        void (*breakIt)(nlohmann::json&);
        const char* expected;
    };
    const Case cases[] = {
        {"six start sets", "obstacles.json", [](nlohmann::json& j) { j["startSets"].erase(6); },
         "data/obstacles.json: startSets: expected at least 7 start sets"},
        {"five random sets", "obstacles.json",
         [](nlohmann::json& j) {
             while (j["sets"].size() > 5) j["sets"].erase(j["sets"].size() - 1);
         },
         "data/obstacles.json: sets: expected at least 6 random sets"},
        {"a set without a pool", "obstacles.json", [](nlohmann::json& j) { j["pools"].erase("SetZigzag"); },
         "data/obstacles.json: pools.SetZigzag: missing: \"SetZigzag\" is not in the pools"},
        {"a pool of nothing", "obstacles.json", [](nlohmann::json& j) { j["pools"]["SetGhost"] = 1; },
         "data/obstacles.json: pools.SetGhost: no segment or set has this name"},
        {"a segment without its length", "road.json",
         [](nlohmann::json& j) { j["segments"][2].erase("lengthCoef"); },
         "data/road.json: segments[2].lengthCoef: missing"},
        {"a landmark without its length", "road.json",
         [](nlohmann::json& j) { j["sights"][1].erase("lengthCoef"); },
         "data/road.json: sights[1].lengthCoef: missing"},
        {"a segment of no length", "road.json", [](nlohmann::json& j) { j["start"]["lengthCoef"] = 0; },
         "data/road.json: start.lengthCoef: must be at least 1"},
        {"a lane off the road", "obstacles.json",
         [](nlohmann::json& j) { j["sets"][0]["items"][0]["lane"] = 3; },
         "data/obstacles.json: sets[0].items[0].lane: expected 0, 1 or 2"},
    };
    for (const Case& c : cases) {
        nlohmann::json j = readJson(c.file);
        c.breakIt(j);
        const DataFile file = DataFile::parse(j.dump(), std::string("data/") + c.file);
        RunContent content;
        if (std::string(c.file) == "road.json")
            content.parseRoad(file);
        else
            content.parseObstacles(file);
        ASSERT_FALSE(file.ok()) << c.what;
        EXPECT_EQ(file.error().rfind(c.expected, 0), 0u) << c.what << ": " << file.error();
    }
}

TEST(RunContentData, TheGameRefusesToStartOnABrokenFile) {
    const auto dir = std::filesystem::temp_directory_path() / "lanehound_run_content";
    std::filesystem::remove_all(dir);
    std::filesystem::copy(kDataDir, dir);
    nlohmann::json j = readJson("obstacles.json");
    j["startSets"].erase(3);
    std::ofstream(dir / "obstacles.json") << j.dump();
    Engine engine;
    std::string error;
    EXPECT_FALSE(buildGameScene(engine, dir.string(), error));
    EXPECT_NE(error.find("data/obstacles.json: startSets"), std::string::npos) << error;
    EXPECT_EQ(engine.scene().objectCount(), 0u);
    std::filesystem::remove_all(dir);
}

// --- a way through ---------------------------------------------------------------------------

// What a set asks of the dog, lane by lane along the road.
struct Block {
    int lane;
    float from, to;
    enum Need { Jump, Duck, Never } need;
};

std::vector<Block> blocksOf(const RunContent& c, const RunContent::ObstacleSet& set) {
    // The dog's contact volume is 3 long and sits half a unit ahead of the body: it touches an
    // obstacle from two units before its face to two units past its back.
    constexpr float kBody = 2.0f;
    std::vector<Block> out;
    for (const auto& it : set.items) {
        Block::Need need;
        if (it.kind == RunContent::ItemKind::Low)
            need = Block::Jump;
        else if (it.kind == RunContent::ItemKind::Bar)
            need = Block::Duck;
        else if (it.kind == RunContent::ItemKind::Tall)
            need = Block::Never;
        else
            continue;
        const float half = c.look(it.kind).depth * 0.5f + kBody;
        for (int lane : it.lanes) out.push_back({lane, it.z - half, it.z + half, need});
    }
    return out;
}

// Searches the dog's moves over the set in small steps of road: a lane change takes its time
// and fills both lanes meanwhile, a jump clears low walls only in the middle of its flight, a
// duck passes bars only while low, and no move starts before the last one has ended.
bool passable(const std::vector<Block>& blocks, int startLane, float speed, const RunContent::PlayerTiming& t,
              float fromZ, float toZ) {
    constexpr float ds = 0.25f;
    const int change = static_cast<int>(std::ceil(speed * t.laneChangeSeconds / ds));
    const int jump = static_cast<int>(std::ceil(speed * t.jumpSeconds / ds));
    const int duck = static_cast<int>(std::ceil(speed * t.duckSeconds / ds));
    enum Kind { Idle, Left, Right, Jumping, Ducking, kKinds };
    const int longest = std::max(change, std::max(jump, duck)) + 1;
    struct State {
        int lane, kind, progress;
    };
    auto index = [&](const State& s) { return (s.lane * kKinds + s.kind) * longest + s.progress; };
    auto safe = [&](const State& s, float z) {
        const float tt = static_cast<float>(s.progress) * ds / speed;  // seconds into the move
        for (const Block& b : blocks) {
            if (z < b.from || z > b.to) continue;
            const bool inLane = b.lane == s.lane || (s.kind == Left && b.lane == s.lane - 1) ||
                                (s.kind == Right && b.lane == s.lane + 1);
            if (!inLane) continue;
            if (b.need == Block::Never) return false;
            if (b.need == Block::Jump && !(s.kind == Jumping && tt >= t.jumpClearFrom && tt <= t.jumpClearTo))
                return false;
            if (b.need == Block::Duck && !(s.kind == Ducking && tt >= t.duckLowFrom && tt <= t.duckLowTo))
                return false;
        }
        return true;
    };
    const std::size_t total = static_cast<std::size_t>(3 * kKinds * longest);
    std::vector<char> now(total, 0), next(total, 0);
    now[static_cast<std::size_t>(index({startLane, Idle, 0}))] = 1;
    bool any = true;
    for (float z = fromZ; z <= toZ && any; z += ds) {
        std::fill(next.begin(), next.end(), 0);
        any = false;
        auto offer = [&](const State& o) {
            if (!safe(o, z)) return;
            next[static_cast<std::size_t>(index(o))] = 1;
            any = true;
        };
        for (int lane = 0; lane < 3; ++lane) {
            for (int kind = 0; kind < kKinds; ++kind) {
                for (int p = 0; p < longest; ++p) {
                    const State s{lane, kind, p};
                    if (!now[static_cast<std::size_t>(index(s))]) continue;
                    if (kind == Idle) {
                        offer(s);
                        if (lane > 0) offer({lane, Left, 1});
                        if (lane < 2) offer({lane, Right, 1});
                        offer({lane, Jumping, 1});
                        offer({lane, Ducking, 1});
                        continue;
                    }
                    const int len = kind == Jumping ? jump : kind == Ducking ? duck : change;
                    if (p + 1 >= len)
                        offer({kind == Left ? lane - 1 : kind == Right ? lane + 1 : lane, Idle, 0});
                    else
                        offer({lane, kind, p + 1});
                }
            }
        }
        now.swap(next);
    }
    return any;
}

TEST(RunContentData, EverySetLeavesAWayThroughFromEveryLaneAtEverySpeedOfARun) {
    const auto loaded = loadedContent();
    const RunContent& c = *loaded;
    const RunContent::PlayerTiming& t = c.timing();
    const float speeds[] = {RoadGenerator::kRunSpeed, c.maxSpeed()};
    struct Group {
        const std::vector<RunContent::ObstacleSet>* sets;
        float gap;  // the least distance between two sets of the group
    };
    const Group groups[] = {{&c.startSets(), WallGenerator::kStartSetGap},
                            {&c.sets(), WallGenerator::kSpacingMin}};
    for (const Group& g : groups) {
        float first = 1e9f, last = -1e9f;
        for (const auto& set : *g.sets) {
            const auto blocks = blocksOf(c, set);
            for (const Block& b : blocks) {
                first = std::min(first, b.from);
                last = std::max(last, b.to);
            }
            for (float v : speeds)
                for (int lane = 0; lane < 3; ++lane)
                    EXPECT_TRUE(passable(blocks, lane, v, t, -t.runUp, 80))
                        << set.name << " from lane " << lane << " at " << v;
        }
        // However two sets of the group meet, the player gets the run-up in between.
        EXPECT_GE(g.gap + first - last, t.runUp);
    }
}

TEST(RunContentData, TheSearchFindsNoWayThroughAClosedRoad) {
    RunContent::PlayerTiming t;
    const std::vector<Block> closed{
        {0, 0, 2, Block::Never}, {1, 0, 2, Block::Never}, {2, 0, 2, Block::Never}};
    EXPECT_FALSE(passable(closed, 1, 50, t, -35, 20));
    // A jump straight after a duck is too late when the rows are this close.
    const std::vector<Block> tight{{0, 0, 2, Block::Duck},  {1, 0, 2, Block::Duck},  {2, 0, 2, Block::Duck},
                                   {0, 8, 10, Block::Jump}, {1, 8, 10, Block::Jump}, {2, 8, 10, Block::Jump}};
    EXPECT_FALSE(passable(tight, 1, 50, t, -35, 40));
    const std::vector<Block> open{{0, 0, 2, Block::Never}, {1, 0, 2, Block::Jump}, {2, 0, 2, Block::Duck}};
    for (int lane = 0; lane < 3; ++lane) EXPECT_TRUE(passable(open, lane, 50, t, -35, 20));
}

// --- the real scene ----------------------------------------------------------------------------

TEST(RunContentScene, ARunOfAMinuteKeepsTheRoadWholeAndTheCatsCome) {
    PoolManager::clear();
    Engine engine;
    engine.settings().setInt("Tutorial.MovementIsComplete", 1);
    std::string error;
    ASSERT_TRUE(buildGameScene(engine, "", error)) << error;
    engine.tick(1.0f / 60);
    auto pooledCopies = [] {
        std::size_t n = 0;
        for (const auto& part : PoolManager::pools()) n += part.ferula ? part.ferula->objects().size() : 0;
        return n;
    };
    const std::size_t pooled = pooledCopies();

    RoadGenerator* road = RoadGenerator::instance();
    WallGenerator* walls = WallGenerator::instance();
    ASSERT_TRUE(road && walls && CatsManager::instance);
    ASSERT_EQ(road->roads.size(), 5u);
    walls->wallIsEnable = false;  // nobody steers: the dog runs through
    GameManager::instance()->startGame();

    bool catsCame = false, bombs = false;
    for (int f = 0; f < 60 * 60; ++f) {
        engine.tick(1.0f / 60);
        ASSERT_EQ(road->roads.size(), 5u);
        for (std::size_t i = 0; i + 1 < road->roads.size(); ++i) {
            const float gap = road->roads[i + 1].obj->transform().position().z -
                              road->roads[i].obj->transform().position().z;
            ASSERT_NEAR(gap, 82.6f * static_cast<float>(road->roads[i].lengthCoef), 1e-2);
        }
        catsCame = catsCame || CatsManager::instance->catsMode;
        bombs = bombs || !CatsManager::instance->bombs.empty();
    }
    EXPECT_EQ(road->speed, 50);
    EXPECT_NEAR(road->steps, 50 * 59.5f / 10, 2);
    EXPECT_TRUE(catsCame);
    EXPECT_TRUE(bombs);
    for (const auto& line : engine.log().lines()) EXPECT_NE(line, "Instantiate");
    EXPECT_EQ(pooledCopies(), pooled);  // the pools covered the run: none had to grow
    PoolManager::clear();
}

}  // namespace
}  // namespace lh
