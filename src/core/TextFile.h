#pragma once
// A whole file as text (content files are read by the core and parsed by the
// content format's backend).
#include <optional>
#include <string>

namespace ch {

std::optional<std::string> readTextFile(const std::string& path);

}  // namespace ch
