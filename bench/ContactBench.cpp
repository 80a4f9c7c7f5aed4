// A run-like frame: 2,000 objects, 400 contact volumes moving down the road at 50 units/s and
// recycled pool-style when they pass the dog, the dog's volume, and 50 looping animators with
// events. Reports the time per frame and the heap allocations per frame (0 once warm).
#include <benchmark/benchmark.h>

#include <memory>

// The counting allocator frees with free(); an optimised build sees through the replaced
// operators and warns about the pairing, which is the point of the counter.
#include "AllocCounter.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Scene.h"

namespace lh {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kObjects = 2000;
constexpr int kVolumes = 400;
constexpr int kAnimators = 50;

long long g_enters = 0;

struct Obstacle : Component {
    void update() override {
        transform().translate(Vec3(0, 0, -50) * engine().time().deltaTime());
        if (transform().position().z < -90) {
            // Back to the far end of the road the way pools do it: off, placed, on.
            gameObject().setActive(false);
            transform().translate(Vec3(0, 0, 800));
            gameObject().setActive(true);
        }
    }
    void onContactEnter(Collider&) override { ++g_enters; }
};

struct Footsteps : Component {
    int steps = 0;
    void onAnimationEvent(std::string_view) override { ++steps; }
};

void BM_RunFrameWithContacts(benchmark::State& state) {
    Engine eng;
    Scene& scene = eng.scene();
    GameObject* dog = scene.createObject("dog");
    dog->addComponent<BoxCollider>()->size = Vec3(2, 2, 3);
    dog->setTag("Player");

    for (int i = 0; i < kVolumes; ++i) {
        GameObject* o = scene.createObject("obstacle");
        o->transform().setPosition(
            Vec3(static_cast<float>(i % 3 - 1) * 9, 0, -90 + 2.0f * static_cast<float>(i)));
        if (i % 4 == 0)
            o->addComponent<SphereCollider>()->radius = 0.6f;
        else
            o->addComponent<BoxCollider>()->size = Vec3(6, 3, 1);
        o->addComponent<Obstacle>();
    }

    auto clip = std::make_shared<AnimationClip>("run", 0.6f, true);
    clip->positionTrack("", {{0, Vec3(0)}, {0.3f, Vec3(0, 0.2f, 0)}, {0.6f, Vec3(0)}});
    clip->eulerTrack("", {{0, Vec3(0)}, {0.6f, Vec3(0, 0, 10)}});
    clip->addEvent(0.1f, "step").addEvent(0.4f, "step");
    auto ctrl = std::make_shared<AnimatorController>("runner");
    ctrl->addFloat("speedAnimation", 1);
    ctrl->setSpeedParameter(ctrl->addState("run", clip), "speedAnimation");
    for (int i = 0; i < kAnimators; ++i) {
        GameObject* o = scene.createObject("runner");
        o->addComponent<Footsteps>();
        o->addComponent<Animator>(ctrl);
    }
    while (static_cast<int>(scene.objectCount()) < kObjects) scene.createObject("scenery");

    for (int i = 0; i < 120; ++i) eng.tick(kFrame);
    const long long before = bench::allocations();
    const long long entersBefore = g_enters;
    for (auto _ : state) eng.tick(kFrame);
    state.counters["enters/frame"] =
        static_cast<double>(g_enters - entersBefore) / static_cast<double>(state.iterations());
    state.counters["allocs/frame"] =
        static_cast<double>(bench::allocations() - before) / static_cast<double>(state.iterations());
    state.counters["volumes"] = static_cast<double>(eng.physics().colliderCount());
    state.counters["touching"] = static_cast<double>(eng.physics().touchingPairCount());
}
BENCHMARK(BM_RunFrameWithContacts);

}  // namespace
}  // namespace lh

BENCHMARK_MAIN();
