#pragma once
// Content files (scenes, prefabs, models, animations, ads, textures, scenario
// scripts) are read whole, through this one function: only a regular file is
// opened (a FIFO or a device would block or never end) and never more than a
// content file may hold.
#include <cstddef>
#include <optional>
#include <string>

#include "core/ContentLimits.h"

namespace ch {

// Far above the largest file the game ships (about 1 MB): a file this big is
// a mistake or an attack, and its parse would take gigabytes.
constexpr size_t kContentFileBytes = limits::kFileBytes;

// Why a file was not read: `missing` when there is no file at all (the caller
// says what it looked for), otherwise `why` ("a FIFO, not a regular file",
// "larger than 16 MB", "cannot be read: Permission denied").
struct ReadRefusal {
    bool missing = false;
    std::string why;
};

std::optional<std::string> readTextFile(const std::string& path, ReadRefusal& refusal,
                                        size_t limit = kContentFileBytes);
// What readTextFile would refuse a file for before reading it (all but its
// size), or nullopt for a regular file: for a check that a named file is there.
std::optional<ReadRefusal> unreadable(const std::string& path);
// For callers that only need to know it failed.
std::optional<std::string> readTextFile(const std::string& path);

}  // namespace ch
