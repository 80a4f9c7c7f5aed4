// A frame with 300 running tweens of every kind, and a frame in which tweens keep finishing and
// their completions start new ones. Both report heap allocations per frame; a warm pool makes 0.
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Graphic.h"
#include "platform/Scene.h"
#include "platform/Tween.h"

namespace lh {
namespace {

// Measures tween updates in two steady states. In the first, startMixed gives each object one
// endlessly looping tween, so the set of running tweens stays fixed. In the second, each Flyer
// starts a new tween from the completion of its last, so tweens are handed back and taken again
// while the frames are timed. Both build and tick their scene before reading the allocation
// counter, which keeps set-up out of the result.
constexpr int kTweens = 300;
constexpr float kFrame = 1.0f / 60.0f;

struct Swatch : Graphic {
    Color c;
    float value = 0;
    Color color() const override { return c; }
    void setColor(const Color& col) override { c = col; }
};

// Picks the kind by i % 6, so 300 tweens give 50 of each. The floatTo lambdas hold sw as a raw
// pointer, so the Swatch has to outlive its tween.
void startMixed(TweenSystem& tw, GameObject* o, Swatch* sw, int i) {
    switch (i % 6) {
        case 0: tw.move(o, Vec3(9, 0, 0), 0.5f).setLoops(-1, LoopType::Yoyo); break;
        case 1: tw.scale(o, 1.3f, 0.5f).setLoops(-1, LoopType::Yoyo).setEase(Ease::OutBack); break;
        case 2: tw.rotate(o, Vec3(0, 90, 0), 0.7f).setLoops(-1, LoopType::Restart); break;
        case 3: tw.fade(sw, 0.0f, 0.4f).setLoops(-1, LoopType::Yoyo); break;
        case 4:
            tw.floatTo(
                  sw, [sw] { return sw->value; }, [sw](float v) { sw->value = v; }, 1.0f, 0.3f)
                .setEase(Ease::InOutElastic)
                .setLoops(-1, LoopType::Yoyo);
            break;
        case 5:
            tw.path(o, {Vec3(4, 6, 10), Vec3(0, 0, 20), Vec3(-4, 2, 30)}, 1.0f, PathType::CatmullRom)
                .setLoops(-1, LoopType::Yoyo)
                .setEase(Ease::InQuad);
            break;
    }
}

void BM_RunningTweensFrame(benchmark::State& state) {
    Engine eng;
    for (int i = 0; i < kTweens; ++i) {
        GameObject* o = eng.scene().createObject("t");
        startMixed(eng.tweens(), o, o->addComponent<Swatch>(), i);
    }
    for (int i = 0; i < 10; ++i) eng.tick(kFrame);
    const long long before = bench::allocations();
    for (auto _ : state) eng.tick(kFrame);
    state.counters["allocs/frame"] =
        static_cast<double>(bench::allocations() - before) / static_cast<double>(state.iterations());
    state.counters["tweens"] = eng.tweens().activeCount();
}
BENCHMARK(BM_RunningTweensFrame);

// Each flyer restarts its move from its own completion, so tweens end and begin every frame.
struct Flyer {
    GameObject* obj = nullptr;
    float sign = 1;
    // The sign flips before the move starts: the first flight goes to x = -9, the next to 9, so
    // each one has a distance to cover. The completion captures this, so a Flyer must stay at one
    // address while its tween runs.
    void fly() {
        sign = -sign;
        tweens().move(obj, Vec3(sign * 9, 0, 0), 0.25f).onComplete([this] { fly(); });
    }
};

void BM_RecyclingTweensFrame(benchmark::State& state) {
    Engine eng;
    // Sized once and never grown, since the completions point into its elements.
    std::vector<Flyer> flyers(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        flyers[i].obj = eng.scene().createObject("f");
        // These ticks also advance the flyers already started. Flyers 0 to 3 begin after 0, 1, 3
        // and 6 ticks in total, so their flights of 0.25 s, about 15 frames, end on different
        // frames.
        for (int k = 0; k < i % 15; ++k) eng.tick(kFrame);  // stagger the completions
        flyers[i].fly();
    }
    for (int i = 0; i < 60; ++i) eng.tick(kFrame);
    const long long before = bench::allocations();
    for (auto _ : state) eng.tick(kFrame);
    state.counters["allocs/frame"] =
        static_cast<double>(bench::allocations() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RecyclingTweensFrame);

}  // namespace
}  // namespace lh

BENCHMARK_MAIN();
