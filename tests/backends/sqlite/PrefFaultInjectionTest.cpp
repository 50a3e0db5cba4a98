// Every write, sync, truncate and lock a play session makes is failed in turn,
// one per run: the store in memory always holds what the game wrote, after the
// retry the disk holds exactly that, and the file stays a sound database.
#include <gtest/gtest.h>

#include <climits>

#include "FaultyVfs.h"
#include "PlaySession.h"
#include "prefs/PrefTestDir.h"
#include "backends/sqlite/SqlitePrefStorage.h"

namespace ch {
namespace {

using test::FaultyVfs;
using test::Model;
using test::PrefTestDir;

constexpr int kFrames = 30;

struct Outcome {
    int lostInMemory = 0;   // values the running store did not hold as written
    int lostAfterRetry = 0; // values the disk did not hold once the retry had saved
    int lostAtEnd = 0;      // values the file did not hold after the game closed
    bool damaged = false;   // integrity_check said anything but ok
    bool refusedAtOpen = false;
};

int lostInStore(const PrefStore& store, const Model& model) {
    int lost = 0;
    for (const auto& [key, value] : model) {
        if (const int32_t* i = std::get_if<int32_t>(&value))
            lost += store.getInt(key) != *i;
        else
            lost += store.getString(key) != std::get<std::string>(value);
    }
    return lost;
}

// Two runs of the game on one file, each a session of frames and an orderly
// exit; the fault may land anywhere in them, the opens and closes included.
Outcome playUnderFault(FaultyVfs::Op op, int n) {
    PrefTestDir dir;
    const std::string path = dir.path("prefs.sqlite3");
    FaultyVfs& vfs = FaultyVfs::get();
    vfs.arm(op, n);
    Model model;
    Outcome out;
    double now = 0;
    bool checkedRetry = false;
    for (int run = 0; run < 2; ++run) {
        std::unique_ptr<PrefStore> store;
        try {
            store = std::make_unique<PrefStore>(std::make_unique<SqlitePrefStorage>(path, FaultyVfs::kName));
        } catch (const PrefError&) {
            // The game would exit with the line; the player starts it again.
            out.refusedAtOpen = true;
            store = std::make_unique<PrefStore>(std::make_unique<SqlitePrefStorage>(path, FaultyVfs::kName));
        }
        out.lostInMemory += lostInStore(*store, model);
        for (int frame = 0; frame < kFrames; ++frame) {
            test::playFrame(*store, model, run * kFrames + frame);
            store->flush(now += 2.0);
            out.lostInMemory += lostInStore(*store, model);
            if (vfs.fired() && !checkedRetry && !store->hasPending()) {
                // Saved again after the fault: what a process started now would find.
                checkedRetry = true;
                const std::string copy = test::copyOnDisk(path, dir.path("copy.sqlite3"));
                out.lostAfterRetry = test::lostOnDisk(copy, model);
                out.damaged |= test::query(copy, "PRAGMA integrity_check") != std::vector<std::string>{"ok"};
            }
        }
        if (!store->flushNow()) ++out.lostAtEnd;
    }
    vfs.disarm();
    out.lostAtEnd += test::lostOnDisk(path, model);
    out.damaged |= test::query(path, "PRAGMA integrity_check") != std::vector<std::string>{"ok"};
    return out;
}

TEST(PrefFaults, EveryFailedWriteSyncTruncateOrLockOfASessionLosesNothing) {
    const char* names[] = {"write", "sync", "truncate", "lock"};
    int injected = 0;
    for (int op = 0; op < FaultyVfs::kOps; ++op) {
        // How many such calls a whole session makes without faults.
        testing::internal::CaptureStderr();
        playUnderFault(FaultyVfs::Op(op), INT_MAX);
        testing::internal::GetCapturedStderr();
        const int calls = FaultyVfs::get().calls(FaultyVfs::Op(op));
        EXPECT_GT(calls, 0) << names[op];
        for (int n = 1; n <= calls; ++n) {
            SCOPED_TRACE(std::string(names[op]) + " #" + std::to_string(n) + " of " + std::to_string(calls));
            testing::internal::CaptureStderr();
            const Outcome o = playUnderFault(FaultyVfs::Op(op), n);
            const std::string err = testing::internal::GetCapturedStderr();
            injected += FaultyVfs::get().fired();
            EXPECT_EQ(o.lostInMemory, 0) << err;
            EXPECT_EQ(o.lostAfterRetry, 0) << err;
            EXPECT_EQ(o.lostAtEnd, 0) << err;
            EXPECT_FALSE(o.damaged) << err;
            if (HasFailure()) return;  // one clear case rather than hundreds
        }
        RecordProperty(std::string(names[op]) + "_calls", calls);
    }
    RecordProperty("faults_injected", injected);
    std::printf("faults injected: %d\n", injected);
}

}  // namespace
}  // namespace ch
