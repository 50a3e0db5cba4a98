/*
 * Defines the cache file that holds a GL program's binary: its contents, its name, its directory
 * and the removal of outdated ones. encodeProgramBinary() writes the key, then the binary's
 * format, size and hash, then the binary; decodeProgramBinary() reads the same fields in the same
 * order and reports a fit only if all of them agree. hashBytes() serves the checksum as well as
 * the file names. A name carries one hash for the driver and one for build and sources, so
 * pruneProgramCache() can choose files without opening them.
 */
#include "backends/gl/ProgramBinaryFile.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#if defined(__linux__)
#include <elf.h>
#include <link.h>
#endif

namespace ch {

namespace {
// The last byte counts the layout: a file of another layout is another key's.
constexpr char kMagic[8] = {'C', 'H', 'P', 'R', 'O', 'G', '2', '\n'};

// Lowest byte first, whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
// Reader::u32() puts it together the same way.
void putU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
}
void putU64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
}
// The length goes in front, so the text needs no terminator and may hold any byte.
void putText(std::string& out, const std::string& s) {
    putU32(out, uint32_t(s.size()));
    out += s;
}

// Walks through `bytes`, which it only refers to and which must outlive it. The first read that
// goes past the end clears `ok` for good; from then on numbers come back as 0 and texts empty, so
// a caller can read a whole header and test `ok` once. `at` stays within the size, which keeps the
// subtraction in the length checks from wrapping.
struct Reader {
    const std::string& bytes;
    size_t at = 0;
    bool ok = true;
    bool take(void* dst, size_t n) {
        if (!ok || bytes.size() - at < n) return ok = false;
        std::memcpy(dst, bytes.data() + at, n);
        at += n;
        return true;
    }
    uint32_t u32() {
        unsigned char b[4] = {};
        take(b, 4);
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    uint64_t u64() {
        // The low half is read in a statement of its own, because the operands of | may be
        // evaluated in either order.
        const uint64_t lo = u32();
        return lo | uint64_t(u32()) << 32;
    }
    std::string text() {
        const uint32_t n = u32();
        if (!ok || bytes.size() - at < n) {
            ok = false;
            return {};
        }
        std::string s = bytes.substr(at, n);
        at += n;
        return s;
    }
};
}  // namespace

// Mixes in one byte at a time by XOR and a multiplication that wraps at 64 bits. Passing an
// earlier result as `h` continues that hash, so data can be fed in pieces; a size of 0 gives `h`
// back unchanged.
uint64_t hashBytes(const void* data, size_t size, uint64_t h) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

#if defined(__linux__)
namespace {
// The main program's NT_GNU_BUILD_ID note as hex, or empty.
int findBuildId(dl_phdr_info* info, size_t, void* out) {
    // Called by dl_iterate_phdr(), which stops at the first non-zero return value. A note is a
    // header, a name and a description, the last two padded to multiples of 4: a length of 5 takes
    // up 8 bytes, one of 20 stays 20. A note that would run past its segment ends the search in
    // that segment.
    auto& id = *static_cast<std::string*>(out);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE) continue;
        const auto* p = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
        const unsigned char* end = p + ph.p_memsz;
        while (p + sizeof(ElfW(Nhdr)) <= end) {
            const auto* n = reinterpret_cast<const ElfW(Nhdr)*>(p);
            const unsigned char* name = p + sizeof(ElfW(Nhdr));
            const unsigned char* desc = name + ((n->n_namesz + 3) & ~3u);
            if (desc + n->n_descsz > end) break;
            if (n->n_type == NT_GNU_BUILD_ID && n->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                static constexpr char kHex[] = "0123456789abcdef";
                for (uint32_t k = 0; k < n->n_descsz; ++k) {
                    id += kHex[desc[k] >> 4];
                    id += kHex[desc[k] & 15];
                }
                return 1;
            }
            p = desc + ((n->n_descsz + 3) & ~3u);
        }
    }
    return 1;  // the first object is the program itself: look no further
}
}  // namespace
#endif

// Worked out on the first call and kept, since it cannot change while the program runs. Without a
// build id note, or on other systems, it is the version text alone.
std::string gameBuildId() {
    static const std::string id = [] {
        std::string s = CRUDEHAUL_VERSION;
#if defined(__linux__)
        std::string note;
        dl_iterate_phdr(findBuildId, &note);
        if (!note.empty()) s += " " + note;
#endif
        return s;
    }();
    return id;
}

// The order of fields here must match decodeProgramBinary(). Besides the four texts and the
// binary, a file takes 48 bytes: 8 magic, 16 text lengths, 8 sources, 4 format, 4 size and 8
// checksum.
std::string encodeProgramBinary(const ProgramBinaryKey& key, uint32_t format, const std::vector<uint8_t>& blob) {
    std::string out(kMagic, sizeof kMagic);
    putText(out, key.vendor);
    putText(out, key.renderer);
    putText(out, key.version);
    putText(out, key.build);
    putU64(out, key.sources);
    putU32(out, format);
    putU32(out, uint32_t(blob.size()));
    putU64(out, hashBytes(blob.data(), blob.size()));
    out.append(reinterpret_cast<const char*>(blob.data()), blob.size());
    return out;
}

// The key is compared before the binary is checked, so a file left by another driver or build
// counts as OtherKey even if its binary is broken too. `why` is set for every result but Fits.
// `format` may be written even when the file is turned down; only Fits makes it meaningful.
ProgramBinaryFit decodeProgramBinary(const std::string& bytes, const ProgramBinaryKey& key, uint32_t& format,
                                     std::vector<uint8_t>& blob, std::string& why) {
    Reader r{bytes};
    char magic[sizeof kMagic] = {};
    if (!r.take(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0) {
        why = "not a program binary file of this layout";
        return ProgramBinaryFit::OtherKey;
    }
    const std::string vendor = r.text(), renderer = r.text(), version = r.text(), build = r.text();
    const uint64_t sources = r.u64();
    format = r.u32();
    const uint32_t size = r.u32();
    const uint64_t sum = r.u64();
    if (!r.ok) {
        why = "cut short in its header";
        return ProgramBinaryFit::Damaged;
    }
    if (vendor != key.vendor || renderer != key.renderer || version != key.version) {
        why = "made by another driver (" + vendor + " / " + renderer + " / " + version + ")";
        return ProgramBinaryFit::OtherKey;
    }
    if (build != key.build) {
        why = "made by another build (" + build + ")";
        return ProgramBinaryFit::OtherKey;
    }
    if (sources != key.sources) {
        why = "made from other shader sources";
        return ProgramBinaryFit::OtherKey;
    }
    // The sizes must be equal, so extra bytes at the end count as damage just as missing ones do.
    if (bytes.size() - r.at != size) {
        why = "binary is " + std::to_string(bytes.size() - r.at) + " bytes, the header says " + std::to_string(size);
        return ProgramBinaryFit::Damaged;
    }
    blob.assign(bytes.begin() + std::ptrdiff_t(r.at), bytes.end());
    if (hashBytes(blob.data(), blob.size()) != sum) {
        why = "checksum does not match (damaged)";
        blob.clear();
        return ProgramBinaryFit::Damaged;
    }
    return ProgramBinaryFit::Fits;
}

// A variable that is set but empty counts as unset. With neither variable the result is empty,
// which buildCachedProgram() takes as no cache.
std::string programCacheDir() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return std::string(xdg) + "/crudehaul";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.cache/crudehaul";
    return {};
}

namespace {
uint64_t driverHash(const ProgramBinaryKey& key) {
    uint64_t h = hashBytes(key.vendor.data(), key.vendor.size());
    h = hashBytes("", 1, h);  // a separator, so "ab"+"c" is not "a"+"bc"
    h = hashBytes(key.renderer.data(), key.renderer.size(), h);
    h = hashBytes("", 1, h);
    return hashBytes(key.version.data(), key.version.size(), h);
}

// The part of the name that changes with the build or the shader sources, while driverHash() stays
// the same on one driver.
uint64_t restHash(const ProgramBinaryKey& key) {
    const uint64_t h = hashBytes(key.build.data(), key.build.size());
    return hashBytes(&key.sources, sizeof key.sources, h);
}

// Padded with zeros to a fixed 16 digits, 255 becoming 00000000000000ff, plus the terminator. The
// length checks in pruneProgramCache() rely on that width.
std::string hex16(uint64_t v) {
    char s[17];
    std::snprintf(s, sizeof s, "%016llx", static_cast<unsigned long long>(v));
    return s;
}

// `at` onwards is 16 hex digits.
bool hexRun(const std::string& s, size_t at) {
    if (s.size() < at + 16) return false;
    for (size_t i = at; i < at + 16; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}
}  // namespace

std::string programCacheFile(const std::string& dir, const std::string& label, const ProgramBinaryKey& key) {
    return dir + "/" + label + "-" + hex16(driverHash(key)) + "-" + hex16(restHash(key)) + ".bin";
}

// Removes this label's files that the current key has replaced, except the one just named by
// `keep`. Files with another driver hash stay, so two drivers sharing a directory do not throw out
// each other's programs. `keep` must be put together just as in programCacheFile(). If the
// directory cannot be opened, the loop has nothing to visit.
void pruneProgramCache(const std::string& dir, const std::string& label, const ProgramBinaryKey& key) {
    const std::string keep = label + "-" + hex16(driverHash(key)) + "-" + hex16(restHash(key)) + ".bin";
    const std::string sameDriver = label + "-" + hex16(driverHash(key)) + "-";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name == keep) continue;
        // label-<driver>-<rest>.bin of this driver, or the older label-<key>.bin.
        const bool otherBuild = name.rfind(sameDriver, 0) == 0 && name.size() == keep.size() &&
                                hexRun(name, sameDriver.size()) && name.ends_with(".bin");
        // The exact length and the hex digits guard against labels that begin alike: for label
        // "mesh" only a 25 character name passes, so "mesh-lit-" followed by two hashes is left
        // alone.
        const bool older = name.rfind(label + "-", 0) == 0 && name.size() == label.size() + 1 + 16 + 4 &&
                           hexRun(name, label.size() + 1) && name.ends_with(".bin");
        if (otherBuild || older) std::filesystem::remove(entry.path(), ec);
    }
}

}  // namespace ch
