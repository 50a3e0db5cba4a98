// Any bytes as a scene file: the loader may refuse them, never crash, and
// each problem it names is one printable line "file:line:column: message".
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/LoadError.h"
#include "core/SceneLibrary.h"

namespace {

bool placed(const std::string& line) {
    size_t i = line.find(".yaml:");
    if (i == std::string::npos) return false;
    i += 6;
    for (int part = 0; part < 2; ++part) {
        const size_t digits = i;
        while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
        if (i == digits || i >= line.size() || line[i] != ':') return false;
        ++i;
    }
    return line.compare(i, 1, " ") == 0;
}

bool printable(const std::string& line) {
    for (unsigned char c : line)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        ch::SceneLibrary::parseText(text, "fuzz.yaml", CRUDEHAUL_SOURCE_CONTENT);
    } catch (const ch::LoadError& e) {
        for (const std::string& line : e.lines())
            if (!placed(line) || !printable(line)) __builtin_trap();
    }
    return 0;
}
