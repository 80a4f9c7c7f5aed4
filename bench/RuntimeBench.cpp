// A frame of the runtime with 2,000 objects, 500 waiting routines and 300 running tweens:
// time per frame and heap allocations per steady-state frame (expected: 0).
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/Tween.h"

namespace lh {
namespace {

// Ticks one Engine at a fixed 1/60 s while spinning objects, waiting routines and endless tweens
// share its scene. The whole load is built and warmed before the timed loop. The allocation
// counter is read around each tick, so only the tick's own allocations are summed.
struct Spinner : Component {
    float angle = 0;
    void update() override {
        angle += 90.0f * engine().time().deltaTime();
        transform().setLocalRotation(yawDeg(angle));
    }
};

// Never returns, so each routine stays active; period is by value because the coroutine outlives
// the caller's argument.
Routine waitLoop(float period) {
    for (;;) co_await WaitGameSeconds{period};
}

void BM_RuntimeFrame(benchmark::State& state) {
    Engine eng;
    Scene& scene = eng.scene();
    std::vector<GameObject*> objs;
    for (int i = 0; i < 2000; ++i) {
        // Groups of four: object 0 is a root and the parent of 1, 2 and 3, then 4 starts the next
        // group.
        GameObject* parent = i % 4 == 0 ? nullptr : objs[static_cast<std::size_t>(i - i % 4)];
        GameObject* o = scene.createObject("obj", parent);
        o->transform().setLocalPosition(Vec3(float(i % 40), 0, float(i / 40)));
        if (i % 2 == 0) o->addComponent<Spinner>();
        objs.push_back(o);
    }
    for (int i = 0; i < 500; ++i) {
        // Index i * 4 is even, so this object was given a Spinner above and the pointer is not
        // null.
        auto* c = objs[static_cast<std::size_t>(i * 4)]->getComponent<Spinner>();
        c->startRoutine(waitLoop(0.05f + 0.001f * float(i % 50)));
    }
    for (int i = 0; i < 300; ++i) {
        // Indices 1, 7, 13 up to 1795 are odd, so these are children without a Spinner.
        GameObject* o = objs[static_cast<std::size_t>(i * 6 + 1)];
        eng.tweens().move(o, o->transform().position() + Vec3(0, 5, 0), 1.0f).setLoops(-1, LoopType::Yoyo);
    }
    for (int i = 0; i < 120; ++i) eng.tick(1.0f / 60.0f);  // warm the pools

    long long allocs = 0;
    long long frames = 0;
    for (auto _ : state) {
        const long long before = bench::allocations();
        eng.tick(1.0f / 60.0f);
        allocs += bench::allocations() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(double(allocs) / double(frames ? frames : 1));
    state.counters["routines"] = double(eng.routines().activeCount());
}
BENCHMARK(BM_RuntimeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lh

BENCHMARK_MAIN();
