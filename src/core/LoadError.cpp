/*
 * Builds load errors whose text is made printable on construction, both in what() and in the
 * separate lines.
 */
#include "core/LoadError.h"

#include "core/PrintableText.h"

namespace ch {

namespace {
std::vector<std::string> printable(std::vector<std::string> lines) {
    for (auto& l : lines) l = printableText(l);
    return lines;
}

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
    : std::runtime_error(printableText(pos.str() + ": " + message)), lines_{what()} {}

LoadError::LoadError(const std::string& fullMessage)
    : std::runtime_error(printableText(fullMessage)), lines_{what()} {}

// The base is initialised before lines_, so it reads the vector before the move empties it.
LoadError::LoadError(std::vector<std::string> lines)
    : std::runtime_error(joined(printable(lines))), lines_(printable(std::move(lines))) {}

LoadError outOfMemory(const std::string& file) {
    return LoadError(file + ": not enough memory to load it");
}

}  // namespace ch
