#pragma once
// The on-disk form of a linked GL program, so a second start skips the
// shader compiler: a header naming what it was made by (the driver's vendor,
// renderer and version, the game's build and the shader sources' hash), then
// the driver's binary with its checksum. No GL here: the renderer hands in
// and takes out the bytes.
#include "backends/gl/Layer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ch {

struct ProgramBinaryKey {
    std::string vendor, renderer, version;
    std::string build;     // gameBuildId() of the game that made it
    uint64_t sources = 0;  // hash of the shader texts
};

uint64_t hashBytes(const void* data, size_t size, uint64_t seed = 1469598103934665603ull);

// This very build of the game: its version and, where the platform marks its
// programs, the linker's build id, so two builds of one version differ too.
std::string gameBuildId();

std::string encodeProgramBinary(const ProgramBinaryKey& key, uint32_t format, const std::vector<uint8_t>& blob);

// Whether the bytes are a binary for this key. Another key's file (another
// driver, build, sources or file layout) is simply not ours; a file of this
// key that did not arrive whole is damaged, which should never happen.
enum class ProgramBinaryFit { Fits, OtherKey, Damaged };
ProgramBinaryFit decodeProgramBinary(const std::string& bytes, const ProgramBinaryKey& key, uint32_t& format,
                                     std::vector<uint8_t>& blob, std::string& why);

// $XDG_CACHE_HOME/crudehaul, else ~/.cache/crudehaul; empty when neither is known.
std::string programCacheDir();
// The file for one program: its label, a hash of the driver and a hash of
// the rest of the key in the name, so no build or driver opens another's
// file and drivers side by side (two GPUs) keep theirs.
std::string programCacheFile(const std::string& dir, const std::string& label, const ProgramBinaryKey& key);
// Removes the label's files that the same driver keeps for other builds or
// sources (and those of the older naming), so rebuilding the game does not
// fill the folder. Called after writing the key's own file.
void pruneProgramCache(const std::string& dir, const std::string& label, const ProgramBinaryKey& key);

}  // namespace ch
