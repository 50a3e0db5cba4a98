#pragma once
#include <stdexcept>
#include <string>

namespace ch {

// Where a value came from in a content file, for error messages.
struct SourcePos {
    std::string file;
    int line = 0;    // 1-based; 0 when unknown
    int column = 0;  // 1-based
    std::string str() const;
};

// A content file that cannot be used. what() reads "file:line:column: message".
struct LoadError : std::runtime_error {
    LoadError(const SourcePos& pos, const std::string& message);
    explicit LoadError(const std::string& fullMessage) : std::runtime_error(fullMessage) {}
};

}  // namespace ch
