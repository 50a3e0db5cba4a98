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

// Renames the file and its companions to PATH.corrupt-STAMP[-N]; returns the new name.
// A companion left behind would be read as part of the fresh store, so any rename
// that fails puts back what was moved and the store is not opened.
std::string moveAside(const std::string& path) {
    std::string base = path + ".corrupt-" + timestamp();
    std::string dest = base;
    auto taken = [](const std::string& d) {
        return pathTaken(d) || pathTaken(d + "-wal") || pathTaken(d + "-shm") || pathTaken(d + "-journal");
    };
    for (int n = 2; taken(dest); ++n)
        dest = base + "-" + std::to_string(n);
    std::vector<std::pair<std::string, std::string>> moved;
    auto undo = [&] {
        std::error_code ignored;
        for (auto it = moved.rbegin(); it != moved.rend(); ++it) fs::rename(it->second, it->first, ignored);
    };
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const std::string from = path + suffix;
        if (suffix[0] != '\0' && !pathTaken(from)) continue;
        std::error_code ec;
        fs::rename(from, dest + suffix, ec);
        if (ec) {
            undo();
            throw PrefError(path + ": not a valid preference store and " + from + " could not be moved aside: " +
                            ec.message());
        }
        moved.emplace_back(from, dest + suffix);
    }
    return dest;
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
