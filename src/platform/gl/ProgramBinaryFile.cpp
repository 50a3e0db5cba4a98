#include "platform/gl/ProgramBinaryFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ch {

namespace {
constexpr char kMagic[8] = {'C', 'H', 'P', 'R', 'O', 'G', '1', '\n'};

void putU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
}
void putU64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
}
void putText(std::string& out, const std::string& s) {
    putU32(out, uint32_t(s.size()));
    out += s;
}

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

uint64_t hashBytes(const void* data, size_t size, uint64_t h) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

std::string encodeProgramBinary(const ProgramBinaryKey& key, uint32_t format, const std::vector<uint8_t>& blob) {
    std::string out(kMagic, sizeof kMagic);
    putText(out, key.vendor);
    putText(out, key.renderer);
    putText(out, key.version);
    putU64(out, key.sources);
    putU32(out, format);
    putU32(out, uint32_t(blob.size()));
    putU64(out, hashBytes(blob.data(), blob.size()));
    out.append(reinterpret_cast<const char*>(blob.data()), blob.size());
    return out;
}

bool decodeProgramBinary(const std::string& bytes, const ProgramBinaryKey& key, uint32_t& format,
                         std::vector<uint8_t>& blob, std::string& why) {
    Reader r{bytes};
    char magic[sizeof kMagic] = {};
    if (!r.take(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0) {
        why = "not a program binary file";
        return false;
    }
    const std::string vendor = r.text(), renderer = r.text(), version = r.text();
    const uint64_t sources = r.u64();
    format = r.u32();
    const uint32_t size = r.u32();
    const uint64_t sum = r.u64();
    if (!r.ok) {
        why = "cut short in its header";
        return false;
    }
    if (vendor != key.vendor || renderer != key.renderer || version != key.version) {
        why = "made by another driver (" + vendor + " / " + renderer + " / " + version + ")";
        return false;
    }
    if (sources != key.sources) {
        why = "made from other shader sources";
        return false;
    }
    if (bytes.size() - r.at != size) {
        why = "binary is " + std::to_string(bytes.size() - r.at) + " bytes, the header says " + std::to_string(size);
        return false;
    }
    blob.assign(bytes.begin() + std::ptrdiff_t(r.at), bytes.end());
    if (hashBytes(blob.data(), blob.size()) != sum) {
        why = "checksum does not match (damaged)";
        blob.clear();
        return false;
    }
    return true;
}

std::string programCacheDir() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return std::string(xdg) + "/crudehaul";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.cache/crudehaul";
    return {};
}

std::string programCacheFile(const std::string& dir, const std::string& label, const ProgramBinaryKey& key) {
    uint64_t h = hashBytes(key.vendor.data(), key.vendor.size());
    h = hashBytes(key.renderer.data(), key.renderer.size(), h);
    h = hashBytes(key.version.data(), key.version.size(), h);
    h = hashBytes(&key.sources, sizeof key.sources, h);
    char name[32];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(h));
    return dir + "/" + label + "-" + name + ".bin";
}

}  // namespace ch
