// A frame of a run in the real game scene at full speed: the road, the obstacle sets and, in
// the second case, both cats bombing the lanes. Reports the time per frame and the heap
// allocations per frame over all measured frames, which must be 0 once the run has warmed up:
// spawning frames (coin icons, bombs, puffs, recycled segments) included. The warm-up covers
// a first cat attack, so every kind of spawn has happened once before the count starts.
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "content/GameScene.h"
#include "content/RunContent.h"
#include "game/GameManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "progress/PlayerSettings.h"
#include "progress/ScoreManager.h"
#include "run/CatsManager.h"
#include "run/PoolManager.h"
#include "run/RoadGenerator.h"
#include "run/WallGenerator.h"
#include "dog/SwipeController.h"

namespace lh {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A player who has seen every lesson: the runs are plain runs.
void skipLessons(Engine& eng) {
    for (const char* key : {"Tutorial.MovementIsComplete", "Tutorial.CrossroadIsComplete", "Tutorial.CyberboxIsComplete",
                            "Tutorial.BuyTutorialIsComplete", "Tutorial.ShootTutorialIsComplete"})
        eng.settings().setInt(key, 1);
}
constexpr int kWarmupFrames = 60 * 80;  // past the first two cat windows (scores 121-149, 351-369)

// Counts over the measured frames: every frame, and those that made or freed an object.
struct FrameCounts {
    long long frames = 0, allocs = 0, allocFrames = 0, spawnFrames = 0, spawnAllocs = 0;

    template <class Tick>
    void measure(Scene& s, Tick tick) {
        const auto made = s.objectsMade(), freed = s.objectsFreed();
        const long long a = bench::allocations();
        tick();
        const long long used = bench::allocations() - a;
        ++frames;
        allocs += used;
        if (used > 0) ++allocFrames;
        if (s.objectsMade() != made || s.objectsFreed() != freed) {
            ++spawnFrames;
            spawnAllocs += used;
        }
    }
    void report(benchmark::State& state) const {
        const double n = static_cast<double>(frames ? frames : 1);
        state.counters["allocs/frame"] = static_cast<double>(allocs) / n;
        state.counters["framesThatAllocated"] = static_cast<double>(allocFrames);
        state.counters["spawnFrames"] = static_cast<double>(spawnFrames);
        state.counters["allocs/spawnFrame"] =
            spawnFrames ? static_cast<double>(spawnAllocs) / static_cast<double>(spawnFrames) : 0.0;
    }
};

// The game scene in a run past its warm-up, the walls off (nobody steers; the dog runs
// through). False, with the benchmark marked skipped, when the scene cannot be built.
bool startWarmRun(Engine& eng, benchmark::State& state) {
    skipLessons(eng);
    std::string error;
    if (!buildGameScene(eng, "", error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    eng.tick(kFrame);
    WallGenerator::instance()->wallIsEnabled = false;
    GameManager::instance()->startGame();
    for (int i = 0; i < kWarmupFrames; ++i) eng.tick(kFrame);
    return true;
}

void runFrames(benchmark::State& state, bool bombing) {
    PoolManager::clear();
    Engine eng;
    if (!startWarmRun(eng, state)) return;

    CatsManager* cats = CatsManager::instance.get();
    RoadGenerator* road = RoadGenerator::instance();
    FrameCounts counts;
    long long liveFrames = 0;
    for (auto _ : state) {
        if (bombing && !cats->catsMode) cats->createCats();
        // The cats only fire at a clear road; keep the obstacle queue out of their way.
        if (bombing) WallGenerator::instance()->createWalls = false;
        counts.measure(eng.scene(), [&] { eng.tick(kFrame); });
        if (SwipeController* sc = SwipeController::instance(); sc && sc->enabled()) ++liveFrames;
    }
    state.counters["liveRunFrames"] = static_cast<double>(liveFrames);
    counts.report(state);
    state.counters["bombs"] = static_cast<double>(cats->bombs.size());
    state.counters["speed"] = road->speed;
    PoolManager::clear();
}

// The run world alone (no menus, canvas or dog): what the road, the sets and the cats cost.
void BM_RunWorldOnlyCatsBombing(benchmark::State& state) {
    PoolManager::clear();
    Engine eng;
    skipLessons(eng);
    RunContent content;
    std::string error;
    if (!content.load(defaultContentDir(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Scene& s = eng.scene();
    s.beginBuild();
    content.buildPools(s);
    GameObject* m = s.createObject("Managers");
    m->addComponent<PlayerSettings>();
    m->addComponent<ScoreManager>();
    content.buildWorld(s);
    s.endBuild();
    eng.tick(kFrame);
    CatsManager* cats = CatsManager::instance.get();
    RoadGenerator* road = RoadGenerator::instance();
    cats->resetCats();
    road->resetLevel();
    WallGenerator::instance()->resetLevel();
    road->startLevel();
    auto bomb = [&] {
        if (!cats->catsMode) cats->createCats();
        WallGenerator::instance()->createWalls = false;
        eng.tick(kFrame);
    };
    for (int i = 0; i < kWarmupFrames; ++i) bomb();
    FrameCounts counts;
    for (auto _ : state) counts.measure(s, bomb);
    counts.report(state);
    state.counters["bombs"] = static_cast<double>(cats->bombs.size());
    PoolManager::clear();
}

// Ten minutes of game time in one go, the cats' three visits and the top speed included:
// every frame after the warm-up is counted, and none may allocate.
void BM_LongRunTenMinutes(benchmark::State& state) {
    PoolManager::clear();
    Engine eng;
    if (!startWarmRun(eng, state)) return;
    FrameCounts counts;
    long long liveFrames = 0;
    for (auto _ : state) {
        for (int i = kWarmupFrames; i < 60 * 600; ++i) {
            counts.measure(eng.scene(), [&] { eng.tick(kFrame); });
            if (SwipeController* sc = SwipeController::instance(); sc && sc->enabled()) ++liveFrames;
        }
    }
    counts.report(state);
    state.counters["frames"] = static_cast<double>(counts.frames);
    state.counters["liveRunFrames"] = static_cast<double>(liveFrames);
    PoolManager::clear();
}

void BM_RunFrame(benchmark::State& state) {
    runFrames(state, false);
}
void BM_RunFrameCatsBombing(benchmark::State& state) {
    runFrames(state, true);
}
BENCHMARK(BM_RunFrame)->Iterations(1200);
BENCHMARK(BM_RunFrameCatsBombing)->Iterations(1200);
BENCHMARK(BM_RunWorldOnlyCatsBombing)->Iterations(1200);
BENCHMARK(BM_LongRunTenMinutes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lh

BENCHMARK_MAIN();
