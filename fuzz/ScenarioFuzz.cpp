// Any bytes as a scenario script: a clear refusal or a clean load, never a crash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/Engine.h"
#include "core/PrefStore.h"
#include "core/ScenarioRunner.h"
#include "backends/headless/HeadlessRenderer.h"
#include "backends/headless/HeadlessWindow.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ch::PrefStore prefs;
    static ch::Engine engine({}, prefs, std::make_unique<ch::HeadlessWindow>(),
                             std::make_unique<ch::HeadlessRenderer>());
    const std::string text(reinterpret_cast<const char*>(data), size);
    ch::ScenarioRunner runner(engine, "fuzz.scenario");
    std::string error;
    runner.load(text, error);
    return 0;
}
