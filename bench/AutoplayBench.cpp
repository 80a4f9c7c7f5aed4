// A long run at full speed with the cats bombing and the autoplay bot steering, frame by frame:
// the game's logic (one engine tick) is timed for every frame and reported as median, 99th and
// 99.9th percentile and maximum rather than a mean, each also as a multiple of the median of a
// main-menu frame of the same scene measured first in the same process. Wall-clock times, and the
// same from the thread's CPU clock (which a busy machine's other work does not inflate; reading it
// costs a little, the same for the baseline). Also the bot's own time per frame and the heap
// allocations of the ticks: over all frames, and over the frames that made or removed no object
// (which must be 0). scripts/perf_record.sh runs it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <sstream>
#include <vector>

#include "AllocCounter.h"
#include "app/Autoplay.h"
#include "content/GameScene.h"
#include "dog/SwipeController.h"
#include "game/GameManager.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "run/CatsManager.h"
#include "run/PoolManager.h"
#include "run/RoadGenerator.h"
#include "run/WallGenerator.h"

namespace lh {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMenuFrames = 1200;
constexpr int kWarmupFrames = 600;

using Clock = std::chrono::steady_clock;

double microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Nearest-rank percentile of a copy of the samples.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto rank = static_cast<std::size_t>(std::max(1.0, std::ceil(p / 100.0 * static_cast<double>(v.size()))));
    return v[std::min(rank, v.size()) - 1];
}

double threadMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// One tick, timed by both clocks.
void timedTick(Engine& eng, double& wall, double& cpu) {
    const double c0 = threadMicroseconds();
    const auto t0 = Clock::now();
    eng.tick(kFrame);
    wall = microseconds(Clock::now() - t0);
    cpu = threadMicroseconds() - c0;
}

void report(benchmark::State& state, const char* name, const std::vector<double>& run, double base) {
    const std::string n(name);
    for (const auto& [p, label] : {std::pair<double, const char*>{50, "median"}, {99, "p99"}, {99.9, "p999"}, {100, "max"}}) {
        const double v = percentile(run, p);
        state.counters[n + "_" + label + "_us"] = v;
        state.counters[n + "_" + label + "_x_menu"] = base > 0 ? v / base : 0;
    }
    state.counters[n + "_menu_median_us"] = base;
}
void frame(Engine& eng) {
    eng.tick(kFrame);
    eng.audio().advance(kFrame);  // as a headless session keeps the audio clock
}

void BM_AutoplayFullSpeedCatsBombing(benchmark::State& state) {
    const long long runFrames = state.range(0);
    for (auto _ : state) {
        PoolManager::clear();
        Engine eng;
        for (const char* key : {"Tutorial.MovementIsComplete", "Tutorial.CrossroadIsComplete",
                                "Tutorial.CyberboxIsComplete", "Tutorial.BuyTutorialIsComplete",
                                "Tutorial.ShootTutorialIsComplete"})
            eng.settings().setInt(key, 1);
        std::string error;
        if (!buildGameScene(eng, "", error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        frame(eng);
        // The baseline: the same scene standing in the main menu.
        std::vector<double> menu, menuCpu;
        menu.reserve(kMenuFrames);
        menuCpu.reserve(kMenuFrames);
        for (int i = 0; i < kMenuFrames; ++i) {
            double wall = 0, cpu = 0;
            timedTick(eng, wall, cpu);
            menu.push_back(wall);
            menuCpu.push_back(cpu);
            eng.audio().advance(kFrame);
        }

        std::ostringstream lines;
        AutoplayOptions o;
        o.runs = 0;
        o.videos = false;
        Autoplay bot(o, lines);
        if (!bot.ready()) {
            state.SkipWithError(bot.error().c_str());
            return;
        }
        RoadGenerator* road = RoadGenerator::instance();
        WallGenerator* walls = WallGenerator::instance();
        CatsManager* cats = CatsManager::instance.get();
        // The bot presses play; the dog cannot be hurt, so that the run goes on however it
        // steers, and the road runs at its top speed with the cats bombing all the while.
        walls->wallIsEnabled = false;
        std::vector<double> tick, tickCpu, think;
        tick.reserve(static_cast<std::size_t>(runFrames));
        tickCpu.reserve(static_cast<std::size_t>(runFrames));
        think.reserve(static_cast<std::size_t>(runFrames));
        long long allocs = 0, botAllocs = 0, quietFrames = 0, quietAllocs = 0, warm = 0;
        while (static_cast<long long>(tick.size()) < runFrames) {
            const bool live = SwipeController::instance()->enabled() &&
                              GameManager::instance()->state == GameManager::State::Play;
            if (live) {
                road->speed = road->maxSpeed;
                if (!cats->catsMode) cats->createCats();
                walls->createWalls = false;  // the cats fire at a clear road
            }
            const long long botAllocs0 = bench::allocations();
            const auto b0 = Clock::now();
            if (!bot.beforeFrame(eng)) break;
            const double botTime = microseconds(Clock::now() - b0);
            const long long botUsed = bench::allocations() - botAllocs0;
            const std::size_t made = eng.scene().objects().size(), alive = eng.scene().objectCount();
            const long long a0 = bench::allocations();
            double tickTime = 0, tickCpuTime = 0;
            timedTick(eng, tickTime, tickCpuTime);
            const long long used = bench::allocations() - a0;
            eng.audio().advance(kFrame);
            if (!live || ++warm <= kWarmupFrames) continue;
            tick.push_back(tickTime);
            tickCpu.push_back(tickCpuTime);
            think.push_back(botTime);
            allocs += used;
            botAllocs += botUsed;
            if (eng.scene().objects().size() == made && eng.scene().objectCount() == alive) {
                ++quietFrames;
                quietAllocs += used;
            }
        }
        const double n = static_cast<double>(std::max<std::size_t>(tick.size(), 1));
        state.counters["frames"] = static_cast<double>(tick.size());
        report(state, "tick", tick, percentile(menu, 50));
        report(state, "tick_cpu", tickCpu, percentile(menuCpu, 50));
        state.counters["bot_median_us"] = percentile(think, 50);
        state.counters["bot_p99_us"] = percentile(think, 99);
        state.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
        state.counters["bot_allocs_per_frame"] = static_cast<double>(botAllocs) / n;
        state.counters["quiet_frames"] = static_cast<double>(quietFrames);
        state.counters["allocs_per_quiet_frame"] =
            quietFrames ? static_cast<double>(quietAllocs) / static_cast<double>(quietFrames) : 0;
        state.counters["bombs"] = static_cast<double>(cats->bombs.size());
        state.counters["speed"] = road->speed;
        PoolManager::clear();
    }
}
// Ten minutes of top-speed bombing (36,000 frames), as one iteration.
BENCHMARK(BM_AutoplayFullSpeedCatsBombing)->Arg(36000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace lh

BENCHMARK_MAIN();
