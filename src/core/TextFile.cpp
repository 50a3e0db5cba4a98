/*
 * Reads a whole file into memory up to a byte limit, or gives a reason that can go into an error
 * message. The path is checked for existence and kind first, then opened and read in steps. A
 * refusal at any stage returns no text, not even the part already read.
 */
#include "core/TextFile.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace ch {

namespace {

namespace fs = std::filesystem;

const char* kindOf(fs::file_type t) {
    switch (t) {
        case fs::file_type::directory: return "a folder";
        case fs::file_type::fifo: return "a FIFO";
        case fs::file_type::character: return "a character device";
        case fs::file_type::block: return "a block device";
        case fs::file_type::socket: return "a socket";
        default: return "not a file";
    }
}

std::string sizeText(size_t bytes) {
    // Rounds down: 65536 bytes gives 64 KB, and one and a half megabytes gives 1 MB.
    return bytes >= (size_t(1) << 20) ? std::to_string(bytes >> 20) + " MB" : std::to_string(bytes >> 10) + " KB";
}

}  // namespace

std::optional<ReadRefusal> unreadable(const std::string& path) {
    ReadRefusal refusal;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);  // follows symbolic links
    // Tested before `ec`, which may be set for a missing path too.
    if (st.type() == fs::file_type::not_found) {
        refusal.missing = true;
        refusal.why = "no such file";
    } else if (ec) {
        refusal.why = "cannot be read: " + ec.message();
    } else if (st.type() != fs::file_type::regular) {
        refusal.why = std::string(kindOf(st.type())) + ", not a regular file";
    } else {
        return std::nullopt;
    }
    return refusal;
}

std::optional<std::string> readTextFile(const std::string& path, ReadRefusal& refusal, size_t limit) {
    refusal = {};
    // Opening a FIFO can block until a writer appears, so the kind is settled before the open.
    if (auto no = unreadable(path)) {
        refusal = *no;
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        refusal.why = "cannot be opened";
        return std::nullopt;
    }
    // Read in steps rather than trusting the size on disk, which can change
    // or be wrong: at most one step past the limit is ever held.
    std::string text;
    constexpr size_t kStep = size_t(1) << 16;
    // With a limit of 65536, a file of just that size takes a second pass that reads nothing; one
    // byte more is caught there.
    while (in && text.size() <= limit) {
        const size_t at = text.size();
        text.resize(at + kStep);
        in.read(text.data() + at, std::streamsize(kStep));
        text.resize(at + size_t(in.gcount()));
    }
    if (text.size() > limit) {
        refusal.why = "larger than " + sizeText(limit) + ", the most a content file may hold";
        return std::nullopt;
    }
    // Reaching the end sets eof and fail as well, so only bad() marks a real read error.
    if (in.bad()) {
        refusal.why = "cannot be read";
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> readTextFile(const std::string& path) {
    ReadRefusal ignored;
    return readTextFile(path, ignored);
}

}  // namespace ch
