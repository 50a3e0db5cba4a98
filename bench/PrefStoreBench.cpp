// The store sits on every frame's path: components read keys and rewrite unchanged
// values each frame, and a changed key costs one durable commit at the frame's end.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "backends/sqlite/SqlitePrefStorage.h"

namespace {

// A store on a real file in a fresh temporary folder, filled like a played game.
struct BenchStore {
    BenchStore() {
        char tmpl[] = "/tmp/crudehaul-bench-XXXXXX";
        dir = mkdtemp(tmpl);
        store = ch::openPrefStore(dir + "/prefs.sqlite3");
        const char* keys[] = {"P", "Lock2", "Lock3", "2Lock2", "M2", "PURCH2", "1CH", "2CH", "3CH", "Level",
                              "Level2", "Restart", "Restart2", "BMON", "BMOFF", "BSON", "BSOFF", "S", "M", "CLICK2"};
        for (const char* k : keys) store->setInt(k, 1);
        store->setString("H", "01/15/24 21:05:07");
        store->flush(0.0);
    }
    ~BenchStore() {
        store.reset();
        std::filesystem::remove_all(dir);
    }
    std::string dir;
    std::unique_ptr<ch::PrefStore> store;
};

void BM_PrefReadInt(benchmark::State& state) {
    BenchStore b;
    const std::string key = "Lock2";
    for (auto _ : state) benchmark::DoNotOptimize(b.store->getInt(key));
}
BENCHMARK(BM_PrefReadInt);

void BM_PrefUnchangedWriteAndFlush(benchmark::State& state) {
    BenchStore b;
    const std::string key = "S";
    double t = 1.0;
    for (auto _ : state) {
        b.store->setInt(key, 1);
        b.store->flush(t += 1.0 / 60.0);
    }
}
BENCHMARK(BM_PrefUnchangedWriteAndFlush);

void BM_PrefChangedWriteAndFlush(benchmark::State& state) {
    BenchStore b;
    const std::string key = "P";
    int32_t cash = 0;
    double t = 1.0;
    for (auto _ : state) {
        b.store->setInt(key, ++cash);
        b.store->flush(t += 1.0 / 60.0);
    }
    if (b.store->hasPending()) state.SkipWithError("commit failed");
}
BENCHMARK(BM_PrefChangedWriteAndFlush)->Unit(benchmark::kMicrosecond);

// Start-up and quit with a played store: the checks, the lock, the disk space
// taken for later commits (a 64 KB WAL, the file in 32 KB chunks), and the file
// put back to a plain rollback journal at the end.
void BM_PrefOpenAndClose(benchmark::State& state) {
    BenchStore b;
    const std::string path = b.dir + "/prefs.sqlite3";
    b.store.reset();
    for (auto _ : state) {
        auto store = ch::openPrefStore(path);
        benchmark::DoNotOptimize(store->getInt("P"));
    }
}
BENCHMARK(BM_PrefOpenAndClose)->Unit(benchmark::kMillisecond);

}  // namespace
