// One engine frame of a scene of 2,000 objects, 500 of which carry a
// component that reads a preference key every frame.
#include <benchmark/benchmark.h>

#include "core/Engine.h"
#include "core/PrefStore.h"
#include "core/Registry.h"
#include "backends/headless/HeadlessRenderer.h"
#include "backends/headless/HeadlessWindow.h"

namespace {

class KeyReader : public ch::Component {
public:
    void update() override { sum += ch::Prefs::getInt("P"); }
    long sum = 0;
};
const ch::Registration<KeyReader> reg("BenchKeyReader", [](auto&) {});

void BM_FrameOf2000Objects(benchmark::State& state) {
    ch::PrefStore prefs;
    prefs.setInt("P", 7);
    ch::Engine engine({}, prefs, std::make_unique<ch::HeadlessWindow>(), std::make_unique<ch::HeadlessRenderer>());
    ch::Scene& scene = engine.scene();
    scene.setLive(true);
    int made = 0;
    for (int r = 0; r < 40; ++r) {
        auto root = std::make_unique<ch::Object>("Group" + std::to_string(r));
        ch::Object* raw = scene.addRoot(std::move(root));
        ++made;
        for (int i = 0; i < 49; ++i) {
            ch::Object* child = raw->createChild("Item" + std::to_string(i));
            child->setLocalPosition({float(i), 0, float(r)});
            if (made % 4 == 0) child->add<KeyReader>();
            ++made;
        }
    }
    for (auto _ : state) engine.frame(1.0 / 60.0);
    state.counters["objects"] = made;
}
BENCHMARK(BM_FrameOf2000Objects);

}  // namespace
