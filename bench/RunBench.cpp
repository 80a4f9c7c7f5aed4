// A frame of a run in the real game scene at full speed: the road, the obstacle sets and, in
// the second case, both cats bombing the lanes. Reports the time per frame, the heap
// allocations per frame over all frames, and those of the frames that spawned nothing (no
// object made or removed), which must be 0.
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

namespace lh {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

void runFrames(benchmark::State& state, bool bombing) {
    PoolManager::clear();
    Engine eng;
    eng.settings().setInt("Tutorial.MovementIsComplete", 1);
    std::string error;
    if (!buildGameScene(eng, "", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    eng.tick(kFrame);
    WallGenerator::instance()->wallIsEnable = false;  // nobody steers; the dog runs through
    GameManager::instance()->startGame();
    for (int i = 0; i < 60 * 10; ++i) eng.tick(kFrame);

    CatsManager* cats = CatsManager::instance.get();
    RoadGenerator* road = RoadGenerator::instance();
    long long quietFrames = 0, quietAllocs = 0, frames = 0;
    const long long before = bench::allocations();
    for (auto _ : state) {
        if (bombing && !cats->catsMode) cats->CreateCats();
        // The cats only fire at a clear road; keep the obstacle queue out of their way.
        if (bombing) WallGenerator::instance()->createWalls = false;
        const std::size_t made = eng.scene().objects().size();
        const std::size_t live = eng.scene().objectCount();
        const long long a = bench::allocations();
        eng.tick(kFrame);
        const long long used = bench::allocations() - a;
        ++frames;
        if (eng.scene().objects().size() == made && eng.scene().objectCount() == live) {
            ++quietFrames;
            quietAllocs += used;
        }
    }
    const double n = static_cast<double>(frames ? frames : 1);
    state.counters["allocs/frame"] = static_cast<double>(bench::allocations() - before) / n;
    state.counters["quietFrames"] = static_cast<double>(quietFrames);
    state.counters["allocs/quietFrame"] =
        quietFrames ? static_cast<double>(quietAllocs) / static_cast<double>(quietFrames) : 0.0;
    state.counters["bombs"] = static_cast<double>(cats->bombs.size());
    state.counters["speed"] = road->speed;
    PoolManager::clear();
}

// The run world alone (no menus, canvas or dog): what the road, the sets and the cats cost.
void BM_RunWorldOnlyCatsBombing(benchmark::State& state) {
    PoolManager::clear();
    Engine eng;
    eng.settings().setInt("Tutorial.MovementIsComplete", 1);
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
    cats->ResetCats();
    road->resetLevel();
    WallGenerator::instance()->resetLevel();
    road->StartLevel();
    for (int i = 0; i < 60 * 10; ++i) eng.tick(kFrame);
    long long quietFrames = 0, quietAllocs = 0;
    const long long before = bench::allocations();
    for (auto _ : state) {
        if (!cats->catsMode) cats->CreateCats();
        WallGenerator::instance()->createWalls = false;
        const std::size_t made = s.objects().size();
        const std::size_t live = s.objectCount();
        const long long a = bench::allocations();
        eng.tick(kFrame);
        if (s.objects().size() == made && s.objectCount() == live) {
            ++quietFrames;
            quietAllocs += bench::allocations() - a;
        }
    }
    state.counters["allocs/frame"] =
        static_cast<double>(bench::allocations() - before) / static_cast<double>(state.iterations());
    state.counters["quietFrames"] = static_cast<double>(quietFrames);
    state.counters["allocs/quietFrame"] =
        quietFrames ? static_cast<double>(quietAllocs) / static_cast<double>(quietFrames) : 0.0;
    state.counters["bombs"] = static_cast<double>(cats->bombs.size());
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

}  // namespace
}  // namespace lh

BENCHMARK_MAIN();
