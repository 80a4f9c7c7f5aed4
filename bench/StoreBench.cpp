// A settings-store setter on a real save file: one committed, synced write per call. Reports
// heap allocations per write (the store binds keys in place; SQLite's own page cache is warm).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "AllocCounter.h"
#include "platform/SettingsStore.h"

namespace {

struct TempDir {
    std::string path;
    TempDir() {
        char tmpl[] = "/tmp/lh-storebench-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

void BM_StoreSetInt(benchmark::State& state) {
    TempDir dir;
    std::string message;
    auto store = lh::SettingsStore::open(dir.path, message);
    if (!store) {
        state.SkipWithError(message.c_str());
        return;
    }
    int v = 0;
    store->setInt("Settings.Coins", v);  // the row exists: later writes update it
    long long before = lh::bench::allocations();
    for (auto _ : state) {
        bool ok = store->setInt("Settings.Coins", ++v);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["allocs/write"] = benchmark::Counter(
        static_cast<double>(lh::bench::allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StoreSetInt);

void BM_StoreSetString(benchmark::State& state) {
    TempDir dir;
    std::string message;
    auto store = lh::SettingsStore::open(dir.path, message);
    if (!store) {
        state.SkipWithError(message.c_str());
        return;
    }
    // Alternating values: rewriting identical bytes is skipped by SQLite and would not sync.
    const std::string values[2] = {"-8584200892854775808", "-8584200882854775808"};
    int i = 0;
    long long before = lh::bench::allocations();
    for (auto _ : state) {
        bool ok = store->setString("Settings.LastCyberBoxTime", values[i ^= 1]);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["allocs/write"] = benchmark::Counter(
        static_cast<double>(lh::bench::allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StoreSetString);

}  // namespace

BENCHMARK_MAIN();
