#pragma once
// The locale's general date-and-time text (short date, blank, long time, no
// fraction of a second) and its parse with the same locale. Where that text
// would not read back to the same second, ISO 8601 local time with its UTC
// offset is written instead; both are read.
#include <ctime>
#include <optional>
#include <string>

namespace ch {
std::string formatLocalDateTime(std::time_t t);
std::optional<std::time_t> parseLocalDateTime(const std::string& text);
}  // namespace ch
