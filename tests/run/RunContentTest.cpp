// The run world's content: the data checks at start-up, a way through every obstacle set for
// the dog's timing at every speed of a run, and the real scene run headless for a minute.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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
#include "run/BombController.h"
#include "run/CatController.h"
#include "run/CatsManager.h"
#include "run/WayThrough.h"
#include "dog/DogController.h"
#include "content/DogContent.h"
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
        // Counts and sizes are bounded before anything is built.
        {"a pool of 2^31-1 copies", "obstacles.json", [](nlohmann::json& j) { j["pools"]["SetZigzag"] = 2147483647; },
         "data/obstacles.json: pools.SetZigzag: must be at most 64"},
        {"400 items in a set", "obstacles.json",
         [](nlohmann::json& j) {
             for (int i = 0; i < 400; ++i) j["sets"][0]["items"].push_back(j["sets"][0]["items"][0]);
         },
         "data/obstacles.json: sets[0].items: at most 40 items in a set"},
        {"a row of a million coins", "obstacles.json",
         [](nlohmann::json& j) {
             j["sets"][0]["items"][0] = {{"kind", "coins"}, {"lane", 1}, {"z", 0}, {"count", 1000000}, {"gap", 4}};
         },
         "data/obstacles.json: sets[0].items[0].count: must be at most 30"},
        {"an item beyond float range", "obstacles.json", [](nlohmann::json& j) { j["sets"][0]["items"][0]["z"] = 1e300; },
         "data/obstacles.json: sets[0].items[0].z: number out of range"},
        {"a segment of 2^31-1 lengths", "road.json", [](nlohmann::json& j) { j["segments"][0]["lengthCoef"] = 2147483647; },
         "data/road.json: segments[0].lengthCoef: must be at most 8"},
        {"a street of a million lights", "road.json", [](nlohmann::json& j) { j["styles"]["downtown"]["lights"] = 1000000; },
         "data/road.json: styles.downtown.lights: expected a whole number from 0 to 16"},
        {"negative signs", "road.json", [](nlohmann::json& j) { j["styles"]["downtown"]["signs"] = -1; },
         "data/road.json: styles.downtown.signs: expected a whole number from 0 to 16"},
        {"a seed that overflows its hash", "road.json", [](nlohmann::json& j) { j["styles"]["downtown"]["seed"] = 2147483647; },
         "data/road.json: styles.downtown.seed: expected a whole number from 0 to 1000000"},
        {"upside-down heights", "road.json", [](nlohmann::json& j) { j["styles"]["downtown"]["height"] = {40, 14}; },
         "data/road.json: styles.downtown.height: the lowest is above the highest"},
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

TEST(RunContentData, TuningOutsideItsRangeIsRefused) {
    nlohmann::json j = readJson("tuning.json");
    j["fairness"]["reactionWindow"] = 1e9;
    const DataFile file = DataFile::parse(j.dump(), "data/tuning.json");
    RunContent content;
    EXPECT_FALSE(content.parseTuning(file));
    EXPECT_EQ(file.error(), "data/tuning.json: fairness.reactionWindow: expected a number from 0 to 10");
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
    // The message names the file actually read, not the game's own data folder.
    EXPECT_EQ(error.rfind((dir / "obstacles.json").string() + ": startSets", 0), 0u) << error;
    EXPECT_EQ(engine.scene().objectCount(), 0u);
    std::filesystem::remove_all(dir);
}

// --- a way through ---------------------------------------------------------------------------

using waythrough::Dog;
using waythrough::Hurdle;
using waythrough::RoadSpeed;
using waythrough::Rules;

// The proof that every stretch of a run leaves a way a person can hit. It takes the dog as a
// run plays it (every speed the ramp reaches, the clips sped up as the road hands them over,
// each breed's contact volume) and the content's promises from data/tuning.json. Stretches
// meet only where the dog is free in some lane, so each is checked alone from every lane: a
// set must be got through from the moment the dog is free `runUpSeconds` before its first
// contact, and the dog must be free again that long before whatever can come next.
class Proof {
public:
    Proof(const RunContent& run, const DogContent& dogs) : m_run(run), m_dogs(dogs) {
        const RunContent::Fairness& f = run.fairness();
        m_rules.window = f.reactionWindow;
        m_rules.margin = f.frameMargin;
        m_runUp = f.runUpSeconds;
        m_speeds = waythrough::rampSpeeds(run);
        simulateRun();
    }

    const std::vector<RoadSpeed>& speeds() const { return m_speeds; }
    const Rules& rules() const { return m_rules; }

    Dog dog(PlayerSettings::Dog breed, const RoadSpeed& v) const {
        Dog d;
        d.roadSpeed = v.speed;
        d.clipSpeed = v.clipSpeed;
        d.laneSpeed = DogController{}.sidewaysSpeed;
        d.moves = m_dogs.moves();
        d.volume = m_dogs.dogs()[static_cast<std::size_t>(breed)].volume;
        return d;
    }

    // Every failure, as "what at speed V for the Breed from lane L: why" (the random sets
    // alone when asked).
    std::vector<std::string> failures(bool randomSetsOnly = false) const {
        std::vector<std::string> out;
        if (!randomSetsOnly) checkStartSets(out);
        checkRandomSets(out);
        if (!randomSetsOnly) checkBombs(out);
        return out;
    }

    // Where the cats' bombs can be: for each score window, the farthest spacing of the set
    // left on the road, the fastest road, and how far beyond that set and before the next
    // one the bombs come down.
    struct Visit {
        int from, to;          // score window
        float spacing;         // of the set left on the road, at most
        float fastest;         // road speed up to the end of the visit and the last landing
        float landZ;           // where bombs land, ahead of the dog
        // At road speed v, bombs lie at least this far beyond the set left on the road, and
        // at least this far before the next set laid when the cats leave.
        float afterSet(float v) const {
            return landZ - (RoadGenerator::kBehindZ + spacing) + v * BombController::kFlightSeconds;
        }
        float beforeNextSet(float v) const {
            return WallGenerator::kFirstSetZ - v * BombController::kFlightSeconds - landZ;
        }
    };
    std::vector<Visit> visits() const { return m_visits; }
    float startSetsFastest() const { return m_startFastest; }

    // The figures of the run the ramp makes with no crash: speed, spacing and distance after
    // each second of moving time (docs/CONTENT.md).
    struct Sample {
        float time, speed, clipSpeed, spacing, distance;
    };
    const std::vector<Sample>& curve() const { return m_curve; }

    bool through(const std::vector<Hurdle>& hs, const Dog& d, int lane, float deadline) const {
        const float entry = waythrough::firstContact(hs, d, m_rules) - m_runUp;
        return waythrough::wayThrough(hs, d, m_rules, lane, entry, deadline);
    }

private:
    static std::string name(PlayerSettings::Dog b) { return PlayerSettings::dogName(b); }

    float minFirst(const std::vector<RunContent::ObstacleSet>& sets, const Dog& d) const {
        float t = 1e9f;
        for (const auto& s : sets) t = std::min(t, waythrough::firstContact(waythrough::hurdlesOf(m_run, s), d, m_rules));
        return t;
    }

    void check(const std::vector<Hurdle>& hs, const std::string& what, PlayerSettings::Dog b, const RoadSpeed& v,
               float deadline, std::vector<std::string>& out) const {
        const Dog d = dog(b, v);
        for (int lane = 0; lane < 3; ++lane)
            if (!through(hs, d, lane, deadline))
                out.push_back(what + " at speed " + std::to_string(v.speed) + " for the " + name(b) + " from lane " +
                              std::to_string(lane) + ": no way through with a " +
                              std::to_string(m_rules.window) + " s window");
    }

    void checkStartSets(std::vector<std::string>& out) const {
        const auto& starts = m_run.startSets();
        // Every run lays 0, 1, 2 (or the shooting lesson, 6), 3, 4, 5 80 units apart; the first
        // random set comes at least the least spacing after the last.
        for (int lesson : {2, WallGenerator::kShootingLessonSet}) {
            const int order[6] = {0, 1, lesson, 3, 4, 5};
            for (const RoadSpeed& v : m_speeds) {
                if (v.speed > m_startFastest) break;
                for (int b = 0; b < PlayerSettings::kDogCount; ++b) {
                    const auto breed = static_cast<PlayerSettings::Dog>(b);
                    const Dog d = dog(breed, v);
                    for (int i = 0; i < 6; ++i) {
                        const auto hs = waythrough::hurdlesOf(m_run, starts[static_cast<std::size_t>(order[i])]);
                        if (hs.empty()) continue;
                        float deadline;
                        if (i < 5) {
                            const auto next = waythrough::hurdlesOf(m_run, starts[static_cast<std::size_t>(order[i + 1])]);
                            deadline = WallGenerator::kStartSetGap / v.speed +
                                       (next.empty() ? 1e9f : waythrough::firstContact(next, d, m_rules)) - m_runUp;
                        } else {
                            deadline = WallGenerator::kSpacingMin / v.speed + minFirst(m_run.sets(), d) - m_runUp;
                        }
                        deadline = std::min(deadline, waythrough::lastContact(hs, d, m_rules) + 5);
                        check(hs, "start set " + starts[static_cast<std::size_t>(order[i])].name, breed, v, deadline, out);
                    }
                }
            }
        }
    }

    void checkRandomSets(std::vector<std::string>& out) const {
        for (const RoadSpeed& v : m_speeds)
            for (int b = 0; b < PlayerSettings::kDogCount; ++b) {
                const auto breed = static_cast<PlayerSettings::Dog>(b);
                const Dog d = dog(breed, v);
                // The next set comes the least spacing on; or, on a visit, bombs come down.
                float next = WallGenerator::kSpacingMin / v.speed + minFirst(m_run.sets(), d);
                const float bombFirst = waythrough::firstContact(waythrough::bombRow(m_run, 0), d, m_rules);
                for (const Visit& w : m_visits)
                    if (v.speed <= w.fastest) next = std::min(next, w.afterSet(v.speed) / v.speed + bombFirst);
                for (const auto& set : m_run.sets()) {
                    const auto hs = waythrough::hurdlesOf(m_run, set);
                    check(hs, "set " + set.name, breed, v, next - m_runUp, out);
                }
            }
    }

    void checkBombs(std::vector<std::string>& out) const {
        float fastest = 0;
        for (const Visit& w : m_visits) fastest = std::max(fastest, w.fastest);
        for (const RoadSpeed& v : m_speeds) {
            if (v.speed > fastest) break;
            for (int b = 0; b < PlayerSettings::kDogCount; ++b) {
                const auto breed = static_cast<PlayerSettings::Dog>(b);
                const Dog d = dog(breed, v);
                for (int freeLane = 0; freeLane < 3; ++freeLane) {
                    const auto row = waythrough::bombRow(m_run, freeLane);
                    const float first = waythrough::firstContact(row, d, m_rules);
                    // The next volley comes a shot later; after the last, the next set.
                    float next = CatController::kShotInterval + first;
                    for (const Visit& w : m_visits)
                        if (v.speed <= w.fastest)
                            next = std::min(next, w.beforeNextSet(v.speed) / v.speed + minFirst(m_run.sets(), d));
                    check(row, "bombs with lane " + std::to_string(freeLane) + " free", breed, v, next - m_runUp, out);
                }
            }
        }
    }

    // A run without a crash, the fastest the road can go: the speed the ramp has reached, the
    // spacing of the sets (4 less every 2 s, from the first moving frame) and the distance.
    void simulateRun() {
        const float dt = 1.0f / 60;
        const float rampStep = m_run.roadSpeed() * 0.05f;
        float v = RoadGenerator::kRunSpeed + rampStep;  // the first step comes with the first frame
        float sinceRamp = 0, distance = 0, t = 0;
        struct Point {
            float t, v, d;
        };
        std::vector<Point> run;
        for (int f = 0; f < 60 * 400; ++f) {
            t += dt;
            sinceRamp += dt;
            if (sinceRamp > 4) {
                sinceRamp = 0;
                v = std::min(v + rampStep, m_run.maxSpeed());
            }
            distance += v * dt;
            run.push_back({t, v, distance});
        }
        // At most: the spacing had 4 taken off for each whole 2 s.
        auto spacingAt = [](float time) {
            return std::max(WallGenerator::kSpacingMin,
                            WallGenerator::kSpacingStart - WallGenerator::kSpacingStep * std::floor(time / 2));
        };
        auto timeAt = [&](float d) {
            for (const Point& p : run)
                if (p.d >= d) return p.t;
            return run.back().t;
        };
        auto speedAt = [&](float time) {
            for (const Point& p : run)
                if (p.t >= time) return p.v;
            return run.back().v;
        };
        for (int s = 0; s <= 300; ++s) {
            const float time = static_cast<float>(s);
            const float sv = s == 0 ? RoadGenerator::kRunSpeed : speedAt(time);
            m_curve.push_back({time, sv, waythrough::clipSpeedAt(m_run, sv), spacingAt(time),
                               s == 0 ? 0 : run[static_cast<std::size_t>(s * 60 - 1)].d});
        }
        // The start sets are behind the dog once the road has run the last one's place and a
        // set's length past the recycling point: at no less than 50 units/s, by then.
        const float startsBy = (WallGenerator::kStartSetGap * 5 + 60 - RoadGenerator::kBehindZ) / RoadGenerator::kRunSpeed;
        m_startFastest = speedAt(startsBy);

        // A visit: the cats are called within a score window; the set left on the road was
        // placed at most one set's spacing (18 steps) before the call; they fire once a second
        // while at most one set is on the road, and stop 15 s after the call.
        const float throwZ = CatsManager::kWalkIn + 1;  // the muzzle stands a unit ahead of the cat
        const float landZ = throwZ + m_run.bombShape().length;
        const std::pair<int, int> windows[] = {{121, 149}, {351, 369}, {631, 649}};
        for (const auto& [from, to] : windows) {
            Visit w{from, to, 0, 0, landZ};
            const float placed = timeAt(RoadGenerator::kStepLength * static_cast<float>(from - 18));
            w.spacing = spacingAt(placed);
            w.fastest = speedAt(timeAt(RoadGenerator::kStepLength * static_cast<float>(to)) + CatsManager::kVisitSeconds +
                                BombController::kFlightSeconds);
            // afterSet: when the second last set is recycled (behind -90), the last stands at
            // most its spacing beyond; the first bombs land a flight later, the set a flight
            // nearer. beforeNextSet: the next set is laid at 240 when the cats leave; the last
            // bombs land up to a flight later, when it has come that much nearer.
            m_visits.push_back(w);
        }
    }

    const RunContent& m_run;
    const DogContent& m_dogs;
    Rules m_rules;
    float m_runUp = 0.35f;
    std::vector<RoadSpeed> m_speeds;
    std::vector<Visit> m_visits;
    std::vector<Sample> m_curve;
    float m_startFastest = 50;
};

std::unique_ptr<DogContent> loadedDogs() {
    auto d = std::make_unique<DogContent>();
    std::string error;
    EXPECT_TRUE(d->load(kDataDir + "/dogs.json", "data/dogs.json", error)) << error;
    return d;
}

TEST(RunContentData, EveryStretchOfARunLeavesAWayAPersonCanHitForEveryBreedFromEveryLaneAtEverySpeed) {
    const auto run = loadedContent();
    const auto dogs = loadedDogs();
    const Proof proof(*run, *dogs);
    ASSERT_GT(proof.speeds().size(), 2u) << "the road ramps up";
    const auto failures = proof.failures();
    if (const char* dump = std::getenv("LH_PROOF_DUMP")) {
        std::ofstream out(dump);
        for (const auto& f : failures) out << f << "\n";
    }
    for (std::size_t i = 0; i < failures.size() && i < 40; ++i) ADD_FAILURE() << failures[i];
    EXPECT_TRUE(failures.empty()) << failures.size() << " failures";
}

TEST(RunContentData, TheCatsBombsCanNeitherMeetASetNorCatchTheNextOne) {
    const auto run = loadedContent();
    const auto dogs = loadedDogs();
    const Proof proof(*run, *dogs);
    for (const Proof::Visit& w : proof.visits()) {
        // The last set is gone before the cats leave (it would otherwise be followed at once).
        EXPECT_LT(RoadGenerator::kBehindZ + 5 * w.spacing - CatsManager::kVisitSeconds * RoadGenerator::kRunSpeed,
                  RoadGenerator::kBehindZ)
            << "window " << w.from;
        EXPECT_GT(w.afterSet(RoadGenerator::kRunSpeed), 0) << "window " << w.from;
        EXPECT_GT(w.beforeNextSet(w.fastest), 0) << "window " << w.from;
    }
    // The cats never come while the start sets are on the road.
    EXPECT_GT(RoadGenerator::kStepLength * 121, WallGenerator::kStartSetGap * 5 + 60);
}

// The proof's own cases: a closed road and a set that leaves less than the window both fail,
// and they fail because of the window, not the search.
TEST(RunContentData, TheProofFindsNoWayThroughAClosedRoadOrATooShortWindow) {
    const auto run = loadedContent();
    const auto dogs = loadedDogs();
    const Proof proof(*run, *dogs);
    const Dog bulldog = proof.dog(PlayerSettings::Dog::Bulldog, proof.speeds().front());
    auto box = [](int lane, float z, float top, float bottom = 0) {
        Hurdle h;
        h.lane = lane;
        h.nearZ = z - 0.6f;
        h.farZ = z + 0.6f;
        h.bottom = bottom;
        h.top = top;
        return h;
    };
    const std::vector<Hurdle> closed{box(0, 40, 9), box(1, 40, 9), box(2, 40, 9)};
    for (int lane = 0; lane < 3; ++lane) EXPECT_FALSE(proof.through(closed, bulldog, lane, 10)) << lane;
    const std::vector<Hurdle> lowRow{box(0, 40, 2), box(1, 40, 2), box(2, 40, 2)};
    for (int lane = 0; lane < 3; ++lane) EXPECT_TRUE(proof.through(lowRow, bulldog, lane, 10)) << lane;
    // A low wall and a bar 30 units on: jump and duck fit only with a sharper window.
    std::vector<Hurdle> jumpThenDuck = lowRow;
    for (int lane = 0; lane < 3; ++lane) jumpThenDuck.push_back(box(lane, 70, 4.7f, 3.1f));
    EXPECT_FALSE(proof.through(jumpThenDuck, bulldog, 1, 10));
    Rules sharp = proof.rules();
    sharp.window = 0.02f;
    const float entry = waythrough::firstContact(jumpThenDuck, bulldog, sharp) - 0.35f;
    EXPECT_TRUE(waythrough::wayThrough(jumpThenDuck, bulldog, sharp, 1, entry, 10))
        << "only the window closes it";

    // Through the whole proof: a set of the data with too little room fails, naming it.
    nlohmann::json j = readJson("obstacles.json");
    nlohmann::json items = nlohmann::json::array();
    for (int lane = 0; lane < 3; ++lane) {
        items.push_back({{"kind", "low"}, {"lane", lane}, {"z", 0}});
        items.push_back({{"kind", "bar"}, {"lane", lane}, {"z", 30}});
    }
    j["sets"][0] = {{"name", "SetTooTight"}, {"items", items}};
    j["pools"]["SetTooTight"] = 1;
    j["pools"].erase("SetTwoTowers");
    RunContent tight;
    std::string error;
    ASSERT_TRUE(tight.load(kDataDir, error)) << error;
    const DataFile file = DataFile::parse(j.dump(), "data/obstacles.json");
    ASSERT_TRUE(tight.parseObstacles(file)) << file.error();
    const auto failures = Proof(tight, *dogs).failures(true);
    ASSERT_FALSE(failures.empty());
    EXPECT_EQ(failures.front().rfind("set SetTooTight at speed 50.0", 0), 0u) << failures.front();
    EXPECT_NE(failures.front().find("for the Bulldog from lane 0"), std::string::npos) << failures.front();
}

// --- the real scene ----------------------------------------------------------------------------

TEST(RunContentScene, ARunOfAMinuteKeepsTheRoadWholeAndTheCatsCome) {
    PoolManager::clear();
    Engine engine;
    // No lesson holds the run up (the crossroad lesson waits for a duck nobody makes).
    engine.settings().setInt("Tutorial.MovementIsComplete", 1);
    engine.settings().setInt("Tutorial.CrossroadIsComplete", 1);
    std::string error;
    ASSERT_TRUE(buildGameScene(engine, "", error)) << error;
    engine.tick(1.0f / 60);
    auto pooledCopies = [] {
        std::size_t n = 0;
        for (const auto& part : PoolManager::pools()) n += part.pool ? part.pool->objects().size() : 0;
        return n;
    };
    const std::size_t pooled = pooledCopies();

    RoadGenerator* road = RoadGenerator::instance();
    WallGenerator* walls = WallGenerator::instance();
    ASSERT_TRUE(road && walls && CatsManager::instance);
    ASSERT_EQ(road->roads.size(), 5u);
    walls->wallIsEnabled = false;  // nobody steers: the dog runs through
    GameManager::instance()->startGame();

    const auto run = loadedContent();
    const auto ramp = waythrough::rampSpeeds(*run);
    auto onTheRamp = [&](float v) {
        if (v == 0) return true;
        for (const auto& r : ramp)
            if (std::fabs(r.speed - v) < 1e-3f) return true;
        return false;
    };
    bool catsCame = false, bombs = false;
    float before = road->speed;
    for (int f = 0; f < 60 * 60; ++f) {
        engine.tick(1.0f / 60);
        ASSERT_TRUE(onTheRamp(road->speed)) << road->speed << " is a speed the proof does not check";
        // The clips get the coefficient of the speed the road moved at this frame (a new speed
        // set by a delayed call comes into the clips on the next).
        const float clip = road->animationSpeed;
        EXPECT_TRUE(std::fabs(clip - waythrough::clipSpeedAt(*run, road->speed)) < 1e-5f ||
                    std::fabs(clip - waythrough::clipSpeedAt(*run, before)) < 1e-5f)
            << clip << " at " << road->speed;
        before = road->speed;
        ASSERT_EQ(road->roads.size(), 5u);
        for (std::size_t i = 0; i + 1 < road->roads.size(); ++i) {
            const float gap = road->roads[i + 1].obj->transform().position().z -
                              road->roads[i].obj->transform().position().z;
            ASSERT_NEAR(gap, 82.6f * static_cast<float>(road->roads[i].lengthCoef), 1e-2);
        }
        catsCame = catsCame || CatsManager::instance->catsMode;
        bombs = bombs || !CatsManager::instance->bombs.empty();
    }
    // A minute in, the road has sped up by a step of 5 % of its configured speed every 4 s.
    EXPECT_NEAR(road->speed, 50 + 15 * run->roadSpeed() * 0.05f, run->roadSpeed() * 0.05f + 1e-3f);
    EXPECT_GT(road->steps, 50 * 59.5f / 10);
    EXPECT_TRUE(catsCame);
    EXPECT_TRUE(bombs);
    for (const auto& line : engine.log().lines()) EXPECT_NE(line, "Instantiate");
    EXPECT_EQ(pooledCopies(), pooled);  // the pools covered the run: none had to grow
    PoolManager::clear();
}

}  // namespace
}  // namespace lh
