#pragma once
// A test-only SQLite VFS over the default one that fails the Nth write, sync,
// truncate or lock of any file, once, and counts the calls. It offers no shared
// memory (version 1 file methods), so a store that needed a -shm would fail here.
#include <sqlite3.h>

#include <array>

namespace ch::test {

class FaultyVfs {
public:
    enum Op { Write, Sync, Truncate, Lock, kOps };
    static constexpr const char* kName = "crudehaul-faulty";

    // Registers the VFS on first use (not as the default).
    static FaultyVfs& get();

    // From now on, the nth call (1-based) of `op` fails; n = 0 fails none. Counts restart.
    void arm(Op op, int n);
    void disarm() { n_ = 0; }  // counts stay for reading
    int calls(Op op) const { return calls_[op]; }
    bool fired() const { return fired_; }

    // For the file methods.
    int hit(Op op);  // SQLITE_OK or the error to return

private:
    FaultyVfs() = default;
    std::array<int, kOps> calls_{};
    Op op_ = Write;
    int n_ = 0;
    bool fired_ = false;
};

}  // namespace ch::test
