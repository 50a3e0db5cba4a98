#pragma once
#include <stdexcept>
#include <string>
#include <vector>

namespace ch {

// Where a value came from in a content file, for error messages.
struct SourcePos {
    std::string file;
    int line = 0;    // 1-based; 0 when unknown
    int column = 0;  // 1-based
    std::string str() const;
};

// A content file that cannot be used. Each line of what() reads
// "file:line:column: message"; a file with several problems gives one line each.
// Text quoted from a file arrives printable (see PrintableText.h), whoever built the message.
struct LoadError : std::runtime_error {
    LoadError(const SourcePos& pos, const std::string& message);
    explicit LoadError(const std::string& fullMessage);
    explicit LoadError(std::vector<std::string> lines);
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

// A file whose loading ran out of memory (one too big for this device): a
// load error like any other, so the game refuses it rather than aborting.
LoadError outOfMemory(const std::string& file);

// The content as a whole cannot be used (a broken class registration, a scene
// the game needs that is missing or broken): no later load can succeed.
struct ContentRefused : LoadError {
    using LoadError::LoadError;
};

}  // namespace ch
