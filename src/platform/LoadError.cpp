#include "platform/LoadError.h"

namespace ch {
std::string SourcePos::str() const {
    if (line <= 0) return file;
    return file + ":" + std::to_string(line) + ":" + std::to_string(column);
}
LoadError::LoadError(const SourcePos& pos, const std::string& message)
    : std::runtime_error(pos.str() + ": " + message) {}
}  // namespace ch
