// Any bytes as a scene file: the loader may refuse them, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/LoadError.h"
#include "core/SceneLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        ch::SceneLibrary::parseText(text, "fuzz.yaml", CRUDEHAUL_SOURCE_CONTENT);
    } catch (const ch::LoadError&) {
    }
    return 0;
}
