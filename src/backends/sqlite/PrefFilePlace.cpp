#include "backends/sqlite/PrefFilePlace.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "core/PrefStore.h"

namespace ch {

namespace fs = std::filesystem;

namespace {

std::string timestamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

}  // namespace

bool pathTaken(const std::string& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// Only regular files (or nothing yet) are opened: a pipe would hang the open, a
// device or folder is nobody's store. Symbolic links are followed.
void checkPlace(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const std::string p = path + suffix;
        struct stat st {};
        if (::stat(p.c_str(), &st) == 0) {
            if (S_ISREG(st.st_mode)) continue;
            throw PrefError(p + ": is " + kindOf(st.st_mode) + ", not a preference file; choose another with --prefs");
        }
        const int err = errno;
        if (err == ENOENT) {
            if (suffix[0] == '\0' && pathTaken(p))
                throw PrefError(p + ": a symbolic link to nothing (" + fs::read_symlink(p).string() + ")");
            continue;
        }
        if (err == ELOOP) throw PrefError(p + ": a loop of symbolic links, not a preference file");
        throw PrefError(p + ": cannot reach the preference file: " + std::strerror(err));
    }
}

// Empty (a fresh store), missing, or starting with SQLite's magic header. Opened
// without blocking and checked again once open, so nothing swapped in can hang it.
bool looksLikeSqlite(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return true;  // missing or unreadable: SQLite creates it or says why not
    struct stat st {};
    char magic[16] = {};
    ssize_t n = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) n = ::read(fd, magic, sizeof magic);
    ::close(fd);
    if (!S_ISREG(st.st_mode)) throw PrefError(path + ": is " + kindOf(st.st_mode) + ", not a preference file");
    return n == 0 || (n == sizeof magic && std::memcmp(magic, "SQLite format 3", 16) == 0);
}

namespace {
constexpr const char* kSides[] = {"-wal", "-shm", "-journal"};
}  // namespace

bool sideFilesWithoutStore(const std::string& path) {
    if (pathTaken(path)) return false;
    for (const char* suffix : kSides)
        if (pathTaken(path + suffix)) return true;
    return false;
}

// A companion left behind would be read as part of the fresh store, so the file
// goes first, and side files found without it go where it went.
std::vector<std::pair<std::string, std::string>> moveAsidePlan(const std::string& path) {
    std::vector<std::string> from;
    if (pathTaken(path)) from.push_back("");
    for (const char* suffix : kSides)
        if (pathTaken(path + suffix)) from.push_back(suffix);
    auto fits = [&](const std::string& d) {
        for (const std::string& suffix : from)
            if (pathTaken(d + suffix)) return false;
        return true;
    };
    std::string dest;
    if (!from.empty() && from.front() != "") {
        // The latest store moved aside that lacks them: the one whose move was cut short.
        const fs::path p(path);
        const fs::path dir = p.parent_path().empty() ? fs::path(".") : p.parent_path();
        const std::string prefix = p.filename().string() + ".corrupt-";
        struct timespec latest {};
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            const std::string name = entry.path().filename().string();
            if (!name.starts_with(prefix)) continue;
            bool side = false;
            for (const char* suffix : kSides) side |= name.ends_with(suffix);
            struct stat st {};
            const std::string d = (dir / name).string();
            if (side || ::lstat(d.c_str(), &st) != 0 || !fits(d)) continue;
            if (dest.empty() || st.st_ctim.tv_sec > latest.tv_sec ||
                (st.st_ctim.tv_sec == latest.tv_sec && st.st_ctim.tv_nsec > latest.tv_nsec)) {
                latest = st.st_ctim;
                dest = p.parent_path().empty() ? name : d;
            }
        }
    }
    if (dest.empty()) {
        const std::string base = path + ".corrupt-" + timestamp();
        dest = base;
        auto taken = [&](const std::string& d) {
            if (pathTaken(d)) return true;
            for (const char* suffix : kSides)
                if (pathTaken(d + suffix)) return true;
            return false;
        };
        for (int n = 2; taken(dest); ++n) dest = base + "-" + std::to_string(n);
    }
    std::vector<std::pair<std::string, std::string>> plan;
    for (const std::string& suffix : from) plan.emplace_back(path + suffix, dest + suffix);
    return plan;
}

std::string moveAside(const std::string& path) {
    const auto plan = moveAsidePlan(path);
    std::vector<std::pair<std::string, std::string>> moved;
    auto undo = [&] {
        std::error_code ignored;
        for (auto it = moved.rbegin(); it != moved.rend(); ++it) fs::rename(it->second, it->first, ignored);
    };
    for (const auto& [from, to] : plan) {
        std::error_code ec;
        fs::rename(from, to, ec);
        if (ec) {
            undo();
            throw PrefError(path + ": not a valid preference store and " + from + " could not be moved aside: " +
                            ec.message());
        }
        moved.emplace_back(from, to);
    }
    return plan.empty() ? std::string() : plan.front().second;
}

long long freeBytesNear(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    struct statvfs fsInfo {};
    if (::statvfs(parent.empty() ? "." : parent.c_str(), &fsInfo) != 0) return -1;
    return static_cast<long long>(fsInfo.f_bavail) * static_cast<long long>(fsInfo.f_frsize);
}

// A few words for the player about why the file cannot be written. SQLite does
// not always keep the errno of a failed write, so the places are asked as well.
std::string reasonFor(int rc, int err, const std::string& path) {
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return "the save file is in use by another program";
    if (primary == SQLITE_FULL || err == ENOSPC || err == EDQUOT) return "disk full";
    if (err == EROFS) return "the disk is read-only";
    const fs::path parent = fs::path(path).parent_path();
    const std::string dir = parent.empty() ? std::string(".") : parent.string();
    for (const std::string& file : {path, path + "-wal"}) {
        if (::access(file.c_str(), W_OK) == 0 || errno == ENOENT) continue;
        return errno == EROFS ? "the disk is read-only" : "the save file is read-only";
    }
    if (::access(dir.c_str(), W_OK) != 0) return errno == EROFS ? "the disk is read-only" : "the save folder is read-only";
    struct statvfs fsInfo {};
    if (::statvfs(dir.c_str(), &fsInfo) == 0 && fsInfo.f_bavail == 0) return "disk full";
    if (err == EACCES || err == EPERM || primary == SQLITE_READONLY) return "the save file is read-only";
    return "cannot write the save file";
}

}  // namespace ch
