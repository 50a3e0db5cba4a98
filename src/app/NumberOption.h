#pragma once
// Numeric options (--frames, --seconds, --fps): the whole text as a finite
// number in the option's range, read the same in every locale.
#include "app/Layer.h"

#include <string>

namespace ch {

// Longest runs an option may ask for: a day, as a scenario's frames and wait.
constexpr double kMaxRunSeconds = 86400;
constexpr double kMaxRunFrames = 86400.0 * 60;

// Empty when `text` is a number from `lo` to `hi` (a whole one if `whole`);
// otherwise what is wrong, one line naming the range.
std::string numberOptionProblem(const std::string& text, double lo, double hi, bool whole);

}  // namespace ch
