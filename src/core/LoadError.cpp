#include "core/LoadError.h"

namespace ch {

namespace {
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += (out.empty() ? "" : "\n") + l;
    return out;
}
}  // namespace

std::string SourcePos::str() const {
    if (line <= 0) return file;
    return file + ":" + std::to_string(line) + ":" + std::to_string(column);
}

LoadError::LoadError(const SourcePos& pos, const std::string& message)
    : std::runtime_error(pos.str() + ": " + message), lines_{what()} {}

LoadError::LoadError(const std::string& fullMessage) : std::runtime_error(fullMessage), lines_{fullMessage} {}

LoadError::LoadError(std::vector<std::string> lines) : std::runtime_error(joined(lines)), lines_(std::move(lines)) {}

LoadError outOfMemory(const std::string& file) {
    return LoadError(file + ": not enough memory to load it");
}

}  // namespace ch
