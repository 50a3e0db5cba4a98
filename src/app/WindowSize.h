#pragma once
// The --size option: WIDTHxHEIGHT within the sizes the game lays out and draws.
#include "app/Layer.h"

#include <optional>
#include <string>

#include "core/Math.h"

namespace ch {

// From a small old monitor up to the largest texture a desktop GPU is sure to take.
constexpr glm::ivec2 kMinWindowSize(320, 240), kMaxWindowSize(8192, 8192);

// The size, or nothing with what is wrong in `problem` (one line, naming the limit).
std::optional<glm::ivec2> parseWindowSize(const std::string& text, std::string* problem = nullptr);

}  // namespace ch
