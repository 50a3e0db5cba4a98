// Where the store file may find itself: full disks, read-only and immutable
// folders and files, things that are not files at all. Nothing written may be
// lost while the game runs, nothing may hang or crash, and every refusal is
// one line naming the file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <poll.h>

#include "PrefTestDir.h"
#include "platform/sqlite/SqlitePrefStorage.h"
#include "platform/ui/SaveNotice.h"

namespace ch {
namespace {

using test::PrefTestDir;

bool isRoot() { return geteuid() == 0; }

int shell(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()); }

// A tmpfs of a few KB mounted for one test (root only).
class SmallDisk {
public:
    // A failed mount is recorded instead of thrown, so a test has to check mounted() before it
    // trusts the size limit; without the mount, path() would lead to an ordinary folder on the
    // host's disk. With kb = 256 the option string is "size=256k".
    SmallDisk(const PrefTestDir& dir, int kb) : at_(dir.path("disk")) {
        std::filesystem::create_directory(at_);
        const std::string opts = "size=" + std::to_string(kb) + "k";
        mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, opts.c_str()) == 0;
    }
    // MNT_DETACH takes the mount out of the tree even while a file on it is still open. A
    // SmallDisk must be declared after its PrefTestDir: it is then destroyed first, and the folder
    // is no longer a mount point when PrefTestDir removes it.
    ~SmallDisk() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    std::string path(const std::string& name) const { return at_ + "/" + name; }
    // Writes a filler file until the disk is full.
    void fill() {
        // The ASSERT below returns from fill() alone; the calling test carries on.
        std::FILE* f = std::fopen(path("filler").c_str(), "wb");
        ASSERT_TRUE(f);
        std::vector<char> block(1024, 'x');
        // Flushing after each block makes a lack of space show up here rather than stay hidden in
        // stdio's buffer. The second file then takes single bytes, using up room too small for a
        // whole block.
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
        }
        std::fclose(f);
        std::FILE* g = std::fopen(path("filler2").c_str(), "wb");  // the last few bytes
        if (g) {
            while (std::fputc('x', g) != EOF && std::fflush(g) == 0) {
            }
            std::fclose(g);
        }
    }
    // Removing a file that does not exist is no error, so this also works if filler2 could not be
    // created.
    void freeUp() {
        std::filesystem::remove(path("filler"));
        std::filesystem::remove(path("filler2"));
    }
    bool remount(bool readOnly) {
        return ::mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | (readOnly ? MS_RDONLY : 0), nullptr) == 0;
    }

private:
    std::string at_;
    bool mounted_ = false;
};

// Runs SQL on a file as a database tool would; the rows as "a|b" lines. (A file
// left in WAL mode would make the tool create a -shm, which a full disk refuses.)
std::vector<std::string> query(const std::string& path, const std::string& sql) {
    // Failures come back as rows, so a comparison with the expected rows fails and prints the
    // reason.
    sqlite3* db = nullptr;
    std::vector<std::string> out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and it still has to be closed.
        sqlite3_close(db);
        return {"(cannot open)"};
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) out.push_back(sqlite3_errmsg(db));
    int rc;
    // If preparing failed, st is still null and the loop is skipped, leaving the error message as
    // the sole row.
    while (st && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::string row;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            auto t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            row += (i ? "|" : "") + std::string(t ? t : "NULL");
        }
        out.push_back(row);
    }
    // The statement goes before the connection, because sqlite3_close refuses while a statement is
    // outstanding. Finalizing a null statement does nothing.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

using Model = std::map<std::string, PrefValue>;

// One frame of play: cash, ownership, unlocks, truck choice, claim time, switches.
void playFrame(PrefStore& store, Model& model, int frame) {
    // Writes to the store and the model together, so the model is what the store should hold after
    // any frame.
    auto setInt = [&](const std::string& k, int32_t v) {
        store.setInt(k, v);
        model[k] = v;
    };
    // Frame 35, for example, sets P to 345, Lock9 (2 + 7 % 9) and PURCH3 (2 + 5 % 2) to 1, 3CH to
    // 1 with 1CH and 2CH at 0, and S to 1; H is left alone since 35 % 4 is 3. Lock numbers stay
    // within 2 to 10 and PURCH within 2 to 3, so long runs overwrite a fixed set of keys.
    setInt("P", 100 + frame * 7);
    if (frame % 5 == 0) setInt("Lock" + std::to_string(2 + frame / 5 % 9), 1);
    if (frame % 7 == 0) setInt("PURCH" + std::to_string(2 + frame / 7 % 2), 1);
    setInt("1CH", frame % 3 == 0);
    setInt("2CH", frame % 3 == 1);
    setInt("3CH", frame % 3 == 2);
    if (frame % 4 == 0) {
        // Minutes run from 10 to 59 and seconds are one digit after a 0, so the string keeps the
        // same length on any frame.
        const std::string h = "2026-12-25T10:" + std::to_string(10 + frame % 50) + ":0" + std::to_string(frame % 10);
        store.setString("H", h);
        model["H"] = h;
    }
    setInt("S", frame % 2);
}

void expectHolds(const PrefStore& store, const Model& model) {
    // Walks the model's keys, so an extra key in the store goes unnoticed.
    for (const auto& [key, value] : model) {
        if (const int32_t* i = std::get_if<int32_t>(&value))
            EXPECT_EQ(store.getInt(key), *i) << key;
        else
            EXPECT_EQ(store.getString(key), std::get<std::string>(value)) << key;
    }
}

// Counts values of `model` the reopened file does not hold as written.
int lostOnDisk(const std::string& path, const Model& model) {
    // Opens the file as a store of its own, so a running store on the same path must be closed
    // first, or its files copied with copyOnDisk.
    auto store = openPrefStore(path);
    int lost = 0;
    for (const auto& [key, value] : model) {
        if (const int32_t* i = std::get_if<int32_t>(&value))
            lost += store->getInt(key) != *i;
        else
            lost += store->getString(key) != std::get<std::string>(value);
    }
    return lost;
}

TEST(SavePlaces, ADiskThatFillsDuringPlayLosesNothingTheReserveKeepsEveryCommitGoing) {
    if (!isRoot()) GTEST_SKIP() << "needs root to mount a small tmpfs (CI runs as root)";
    PrefTestDir dir;
    SmallDisk disk(dir, 256);
    ASSERT_TRUE(disk.mounted());
    const std::string path = disk.path("prefs.sqlite3");
    Model model;
    auto storage = std::make_unique<SqlitePrefStorage>(path);
    // Borrowed pointer: the store owns the storage from the move below, so it is used just inside
    // this block.
    SqlitePrefStorage* file = storage.get();
    {
        PrefStore store(std::move(storage));
        SaveNotice notice(store);
        EXPECT_EQ(file->walReserveBytes(), SqlitePrefStorage::kWalReserveBytes);
        playFrame(store, model, 0);
        // The first save happens while there is still room; the filler then takes what the reserve
        // has not already claimed.
        store.flush(0);
        disk.fill();
        testing::internal::CaptureStderr();
        int unsavedFrames = 0;
        for (int frame = 1; frame <= 600; ++frame) {
            playFrame(store, model, frame);
            store.flush(frame * 0.5);
            // Adds 1 for each frame whose changes are still pending after its flush.
            unsavedFrames += store.hasPending();
            EXPECT_EQ(notice.text(), "") << "frame " << frame;
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(unsavedFrames, 0);
        EXPECT_EQ(file->walReserveBytes(), SqlitePrefStorage::kWalReserveBytes) << "the WAL grew past its reserve";
        RecordProperty("wal_reserve_bytes", int(file->walReserveBytes()));
        // What a process started now would read.
        EXPECT_EQ(lostOnDisk(test::copyOnDisk(path, dir.path("copy.sqlite3")), model), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(path + "-shm"));
    EXPECT_EQ(query(path, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    EXPECT_EQ(lostOnDisk(path, model), 0);
}

TEST(SavePlaces, ADiskFullAtStartPlaysFromMemoryShowsTheNoticeAndSavesOnceThereIsRoom) {
    if (!isRoot()) GTEST_SKIP() << "needs root to mount a small tmpfs (CI runs as root)";
    PrefTestDir dir;
    SmallDisk disk(dir, 256);
    ASSERT_TRUE(disk.mounted());
    const std::string path = disk.path("prefs.sqlite3");
    Model model;
    {
        auto store = openPrefStore(path);
        // No flush follows, so these values must reach the file as the store is destroyed;
        // expectHolds checks that below, after reopening.
        playFrame(*store, model, 0);
    }
    disk.fill();
    testing::internal::CaptureStderr();
    auto store = openPrefStore(path);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("disk full"), std::string::npos) << err;
    SaveNotice notice(*store);
    EXPECT_EQ(notice.text(), "Progress not saved: disk full");
    expectHolds(*store, model);

    testing::internal::CaptureStderr();
    for (int frame = 1; frame <= 20; ++frame) {
        playFrame(*store, model, frame);
        store->flush(frame * 2.0);
        EXPECT_TRUE(store->hasPending());
        EXPECT_EQ(notice.text(), "Progress not saved: disk full");
        expectHolds(*store, model);
    }
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "said once, not every retry: " << err;
    EXPECT_FALSE(std::filesystem::exists(path + "-shm")) << "no shared-memory index to be left half-written";

    disk.freeUp();
    // The last failed flush was at 40.0, so the clock has moved well on before this retry.
    store->flush(100.0);
    EXPECT_FALSE(store->hasPending());
    EXPECT_EQ(notice.text(), "") << "the notice stays after the save";
    // Closes the store so that the file can be opened by the two checks that follow.
    store.reset();
    EXPECT_EQ(query(path, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    EXPECT_EQ(lostOnDisk(path, model), 0);
}

// The game binary, headless, on a script of preference writes.
struct GameRun {
    int status = -1;
    std::string err;
};
GameRun runGame(const PrefTestDir& dir, const std::vector<std::string>& args, const std::string& script) {
    const std::string scriptPath = dir.path("play.scenario");
    test::writeBytes(scriptPath, script);
    // timeout turns a hang into exit status 124, so the test fails instead of getting stuck.
    // Arguments are joined unquoted, so callers quote paths themselves.
    std::string cmd = std::string("SDL_AUDIODRIVER=dummy timeout 60 '") + CRUDEHAUL_EXE + "' --headless --content '" +
                      CRUDEHAUL_TEST_DIR + "/../content' --script '" + scriptPath + "'";
    for (const std::string& a : args) cmd += " " + a;
    cmd += " 2>'" + dir.path("err.txt") + "' >/dev/null";
    GameRun r;
    int rc = std::system(cmd.c_str());
    // system() returns a wait status, not an exit code. Death by a signal becomes 128 plus its
    // number, as shells report it: signal 9 gives 137.
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : 128 + WTERMSIG(rc);
    r.err = test::readBytes(dir.path("err.txt"));
    return r;
}

TEST(SavePlaces, QuittingWithChangesStillUnsavedNamesThemAndExitsNonZero) {
    if (!isRoot()) GTEST_SKIP() << "needs root to mount a small tmpfs (CI runs as root)";
    PrefTestDir dir;
    SmallDisk disk(dir, 256);
    ASSERT_TRUE(disk.mounted());
    const std::string path = disk.path("prefs.sqlite3");
    {
        // Leaves P = 10 on disk and closes the store before the game opens the same file.
        auto store = openPrefStore(path);
        store->setInt("P", 10);
    }
    disk.fill();
    // The script's expect reads P back inside the running game, where the unsaved 999 must be
    // visible.
    GameRun r = runGame(dir, {"--prefs", "'" + path + "'"},
                    "set pref P int 999\nset pref PURCH2 int 1\nframes 3\nexpect pref P == 999\n");
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find("disk full"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("(P, PURCH2)"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(path + "-shm"));
    EXPECT_EQ(query(path, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    // The failed save must leave the earlier commit as it was: 10, not 999.
    EXPECT_EQ(query(path, "SELECT int_value FROM prefs WHERE key = 'P'"), std::vector<std::string>{"10"});
}

}  // namespace
}  // namespace ch
