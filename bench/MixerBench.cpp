// One device block of 512 samples mixed from 20 playing sources (half of them looping music
// length clips, half short effects restarted as they end). Reports heap allocations per block,
// which must be zero.
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocCounter.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/Synth.h"

namespace {

void BM_MixerBlock512With20Sources(benchmark::State& state) {
    lh::Engine eng;
    auto music = lh::Synth(4.0f).tone(lh::Synth::Wave::Saw, 110, 0, 4, 0.2f).build("music");
    auto effect = lh::Synth(0.3f).sweep(lh::Synth::Wave::Square, 800, 200, 0, 0.3f, 0.2f).build("effect");
    std::vector<lh::AudioSource*> sources;
    for (int i = 0; i < 20; ++i) {
        auto* s = eng.scene().createObject("sound")->addComponent<lh::AudioSource>();
        s->setClip(i % 2 ? music : effect);
        s->setLoop(i % 2 == 1);
        s->setVolume(0.5f);
        sources.push_back(s);
    }
    std::vector<float> out(512);
    eng.audio().render(out.data(), 512);
    long long before = lh::bench::allocations();
    for (auto _ : state) {
        for (auto* s : sources)
            if (!s->isPlaying()) s->play();
        eng.audio().render(out.data(), 512);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["allocs/block"] = benchmark::Counter(
        static_cast<double>(lh::bench::allocations() - before), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_MixerBlock512With20Sources);

}  // namespace

BENCHMARK_MAIN();
