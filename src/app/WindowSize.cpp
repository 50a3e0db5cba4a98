/*
 * Parses a size, then tests the upper limits before the lower ones, so 9000x100 is reported as too
 * large.
 */
#include "app/WindowSize.h"

#include <cstdio>

namespace ch {

namespace {
std::string sizeText(glm::ivec2 s) { return std::to_string(s.x) + "x" + std::to_string(s.y); }
}  // namespace

std::optional<glm::ivec2> parseWindowSize(const std::string& text, std::string* problem) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    std::string why;
    // Exactly three conversions must succeed: "1280x720p" fills `extra` too and makes four,
    // "1280x" makes only two.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x')
        why = "expected WIDTHxHEIGHT, e.g. 2400x1080";
    else if (w > kMaxWindowSize.x || h > kMaxWindowSize.y)
        why = sizeText({w, h}) + " is too large: at most " + sizeText(kMaxWindowSize);
    else if (w < kMinWindowSize.x || h < kMinWindowSize.y)
        why = sizeText({w, h}) + " is too small: at least " + sizeText(kMinWindowSize);
    if (why.empty()) return glm::ivec2(w, h);
    if (problem) *problem = why;
    return std::nullopt;
}

}  // namespace ch
