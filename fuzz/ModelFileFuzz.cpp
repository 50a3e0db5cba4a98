// Any bytes as a model file: refused or made into a mesh within the model
// limits, never a crash or a runaway allocation.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/ContentFormat.h"
#include "core/LoadError.h"
#include "core/mesh/Model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const ch::Model m = ch::ContentFormat::get().model(text, "fuzz.yaml");
        if (m.parts.size() > ch::kModelPartLimit || m.mesh().vertexCount() > ch::kModelVertexLimit) __builtin_trap();
    } catch (const ch::LoadError&) {
    }
    return 0;
}
