/*
 * Wraps SQLite's default VFS so that a chosen write, sync, truncate or lock fails. get registers a
 * copy of the default VFS with its own name and xOpen; each file opened through it carries the
 * default VFS's file behind it, and the file methods pass their calls on to that. The four that
 * can fail ask hit first. Counters and the armed fault are shared by all files of this VFS, so arm
 * has to come right before the work under test.
 */
#include "FaultyVfs.h"

#include <cstring>

namespace ch::test {

namespace {

// SQLite sees just the base, which must stay the first member for the casts below to hold.
struct FaultyFile {
    sqlite3_file base;
    sqlite3_file* real;  // the default VFS's file, right after this struct
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<FaultyFile*>(f)->real; }

int xClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) { return real(f)->pMethods->xRead(real(f), buf, n, off); }
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    // Asked before the real write, so a failed one leaves the file untouched. SQLITE_OK is 0, so
    // any other value is the error to return.
    if (int rc = FaultyVfs::get().hit(FaultyVfs::Write)) return rc;
    return real(f)->pMethods->xWrite(real(f), buf, n, off);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (int rc = FaultyVfs::get().hit(FaultyVfs::Truncate)) return rc;
    return real(f)->pMethods->xTruncate(real(f), size);
}
// The real sync is left out: these tests are about failures, not power loss,
// and thousands of fsyncs would only make them slow.
int xSync(sqlite3_file*, int) { return FaultyVfs::get().hit(FaultyVfs::Sync); }
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int xLock(sqlite3_file* f, int level) {
    if (int rc = FaultyVfs::get().hit(FaultyVfs::Lock)) return rc;
    return real(f)->pMethods->xLock(real(f), level);
}
int xUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }

// The empty places at the end are the shared-memory and mapping methods, which SQLite doesn't call
// for version 1.
const sqlite3_io_methods kMethods = {
    1, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock, xCheckReservedLock, xFileControl,
    xSectorSize, xDeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

sqlite3_vfs* g_base = nullptr;
sqlite3_vfs g_vfs;

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* ff = reinterpret_cast<FaultyFile*>(f);
    // SQLite allocates szOsFile bytes for each file, and get makes that enough for both parts.
    ff->real = reinterpret_cast<sqlite3_file*>(ff + 1);
    int rc = g_base->xOpen(g_base, name, ff->real, flags, outFlags);
    // SQLite calls xClose even after a failed open if the methods are set, so they are set exactly
    // when the real file has its own to be closed.
    f->pMethods = ff->real->pMethods ? &kMethods : nullptr;
    return rc;
}

}  // namespace

FaultyVfs& FaultyVfs::get() {
    // Runs once, on the first call. The object is never deleted, as SQLite keeps a pointer to
    // g_vfs until the process ends.
    static FaultyVfs* vfs = [] {
        g_base = sqlite3_vfs_find(nullptr);
        g_vfs = *g_base;
        g_vfs.iVersion = 1;  // no xSetSystemCall and friends: nothing here needs them
        g_vfs.zName = kName;
        g_vfs.szOsFile = int(sizeof(FaultyFile)) + g_base->szOsFile;
        g_vfs.xOpen = xOpen;
        g_vfs.pNext = nullptr;
        sqlite3_vfs_register(&g_vfs, 0);
        return new FaultyVfs;
    }();
    return *vfs;
}

void FaultyVfs::arm(Op op, int n) {
    calls_.fill(0);
    op_ = op;
    n_ = n;
    fired_ = false;
}

// Counts every call, armed or not. After arm(Write, 3) the first two writes pass, the third fails
// and the fourth passes again, since its count no longer equals 3.
int FaultyVfs::hit(Op op) {
    ++calls_[op];
    if (op != op_ || n_ == 0 || calls_[op] != n_) return SQLITE_OK;
    fired_ = true;
    switch (op) {
        case Write: return SQLITE_IOERR_WRITE;
        case Sync: return SQLITE_IOERR_FSYNC;
        case Truncate: return SQLITE_IOERR_TRUNCATE;
        default: return SQLITE_IOERR_LOCK;
    }
}

}  // namespace ch::test
