// Parsing and instancing a scene of 3,000 objects, the size of a mode scene.
#include <benchmark/benchmark.h>

#include <sstream>

#include "core/Engine.h"
#include "core/PrefStore.h"
#include "core/Scene.h"
#include "core/SceneLibrary.h"
#include "backends/headless/HeadlessRenderer.h"
#include "backends/headless/HeadlessWindow.h"

namespace {

std::string bigScene(int groups, int perGroup) {
    std::ostringstream y;
    y << "objects:\n";
    for (int g = 0; g < groups; ++g) {
        y << "  - name: G" << g << "\n    position: [" << g << ", 0, 0]\n    children:\n";
        for (int i = 0; i < perGroup; ++i)
            y << "      - name: I" << i << "\n        position: [0, 0, " << i << "]\n"
              << "        components:\n          UIRect: { size: [10, 10], position: [" << i << ", " << g << "] }\n"
              << "          UIImage: { color: [0.2, 0.4, 0.6, 1] }\n";
    }
    return y.str();
}

void BM_ParseScene3000(benchmark::State& state) {
    const std::string text = bigScene(30, 99);
    for (auto _ : state) benchmark::DoNotOptimize(ch::SceneLibrary::parseText(text, "big.yaml", CRUDEHAUL_SOURCE_CONTENT));
}
BENCHMARK(BM_ParseScene3000)->Unit(benchmark::kMillisecond);

void BM_InstanceScene3000(benchmark::State& state) {
    ch::PrefStore prefs;
    ch::Engine engine({}, prefs, std::make_unique<ch::HeadlessWindow>(), std::make_unique<ch::HeadlessRenderer>());
    auto t = ch::SceneLibrary::parseText(bigScene(30, 99), "big.yaml", CRUDEHAUL_SOURCE_CONTENT);
    for (auto _ : state) {
        ch::Scene scene("Big");
        ch::instantiateTemplate(*t, scene);
        benchmark::DoNotOptimize(scene.roots().size());
    }
    state.counters["objects"] = static_cast<double>(t->objectCount);
}
BENCHMARK(BM_InstanceScene3000)->Unit(benchmark::kMillisecond);

}  // namespace
