// Any bytes as a scenario script: a clear refusal or a clean load, never a crash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/PrefStore.h"
#include "platform/ScenarioRunner.h"
#include "platform/headless/HeadlessRenderer.h"
#include "platform/headless/HeadlessWindow.h"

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
