#pragma once
// The on-disk form of a linked GL program, so a second start skips the
// shader compiler: a header naming the driver it came from (vendor, renderer,
// version) and the shader sources' hash, then the driver's binary with its
// checksum. A file from another driver, other sources, or one cut short or
// damaged is refused with the reason; the caller compiles afresh and writes
// it again. No GL here: the renderer hands in and takes out the bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace ch {

struct ProgramBinaryKey {
    std::string vendor, renderer, version;
    uint64_t sources = 0;  // hash of the shader texts
};

uint64_t hashBytes(const void* data, size_t size, uint64_t seed = 1469598103934665603ull);

std::string encodeProgramBinary(const ProgramBinaryKey& key, uint32_t format, const std::vector<uint8_t>& blob);
// False with `why` set when the bytes are not a binary for this key.
bool decodeProgramBinary(const std::string& bytes, const ProgramBinaryKey& key, uint32_t& format,
                         std::vector<uint8_t>& blob, std::string& why);

// $XDG_CACHE_HOME/crudehaul, else ~/.cache/crudehaul; empty when neither is known.
std::string programCacheDir();
// The file for one program: its label and the key's hash in the name, so
// drivers and shader versions do not overwrite each other's.
std::string programCacheFile(const std::string& dir, const std::string& label, const ProgramBinaryKey& key);

}  // namespace ch
