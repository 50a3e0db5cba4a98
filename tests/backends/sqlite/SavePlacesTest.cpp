// Where the store file may find itself: full disks, read-only and immutable
// folders and files, things that are not files at all. Nothing written may be
// lost while the game runs, nothing may hang or crash, and every refusal is
// one line naming the file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <algorithm>
#include <functional>
#include <map>
#include <poll.h>

#include "PlaySession.h"
#include "prefs/PrefTestDir.h"
#include "backends/sqlite/SqlitePrefStorage.h"
#include "core/ui/SaveNotice.h"

namespace ch {
namespace {

using test::expectHolds;
using test::lostOnDisk;
using test::Model;
using test::playFrame;
using test::PrefTestDir;
using test::query;

// Mounting a file system and setting the immutable flag both need root, so tests that do either
// check this first and skip.
bool isRoot() { return geteuid() == 0; }

// Gives the raw std::system status, which callers compare only with 0. The redirection keeps a
// command's own messages out of the stderr the tests capture and count lines in.
int shell(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()); }

// A tmpfs of a few KB mounted for one test (root only).
class SmallDisk {
public:
    // A refused mount is not an error here: the folder stays an ordinary directory on the test's
    // own disk and mounted() reports false. A test that needs the size limit must check mounted()
    // before it calls fill(), since otherwise the filler would grow on the real disk.
    SmallDisk(const PrefTestDir& dir, int kb) : at_(dir.path("disk")) {
        std::filesystem::create_directory(at_);
        const std::string opts = "size=" + std::to_string(kb) + "k";
        mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, opts.c_str()) == 0;
    }
    // MNT_DETACH lets the unmount go through even while a file on the disk is still open. Tests
    // declare the SmallDisk after its PrefTestDir, so the unmount comes before the folder holding
    // the mount point is destroyed.
    ~SmallDisk() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    std::string path(const std::string& name) const { return at_ + "/" + name; }
    // Writes a filler file until the disk is full.
    void fill() {
        // Each 1 KB block is flushed at once, because stdio would otherwise buffer it and the full
        // disk would show up late. The loop ends on the first short write or failed flush.
        std::FILE* f = std::fopen(path("filler").c_str(), "wb");
        ASSERT_TRUE(f);
        std::vector<char> block(1024, 'x');
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
        }
        std::fclose(f);
        std::FILE* g = std::fopen(path("filler2").c_str(), "wb");  // the last few bytes
        // A null here is accepted: the disk may already be too full to create another file.
        if (g) {
            while (std::fputc('x', g) != EOF && std::fflush(g) == 0) {
            }
            std::fclose(g);
        }
    }
    void freeUp() {
        std::filesystem::remove(path("filler"));
        std::filesystem::remove(path("filler2"));
    }
    // Gives back `kb` KB of the filler.
    void freeSome(int kb) {
        // The byte-wise second filler goes entirely, then the large one is shortened. The min
        // keeps the unsigned subtraction from wrapping: with a 60 KB filler and kb = 100 the new
        // size is 0.
        std::filesystem::remove(path("filler2"));
        const auto size = std::filesystem::file_size(path("filler"));
        std::filesystem::resize_file(path("filler"), size - std::min<uintmax_t>(size, uintmax_t(kb) * 1024));
    }
    // Counts the blocks open to unprivileged users in whole KB, so 25 free blocks of 4096 bytes
    // give 100. A failed statvfs gives -1.
    long long freeKb() const {
        struct statvfs fsInfo {};
        return ::statvfs(at_.c_str(), &fsInfo) == 0 ? (long long)(fsInfo.f_bavail * fsInfo.f_frsize / 1024) : -1;
    }
    bool remount(bool readOnly) {
        return ::mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | (readOnly ? MS_RDONLY : 0), nullptr) == 0;
    }

private:
    std::string at_;
    bool mounted_ = false;
};

// Frames of the WAL's current generation: those after the header whose salts
// match it (a WAL that was reset keeps older frames behind them). Page size 4096.
int walFramesInUse(const std::string& wal) {
    const std::string b = test::readBytes(wal);
    // A file shorter than the 32-byte WAL header holds no frames, and stopping here also keeps the
    // salt comparison below inside the string.
    if (b.size() < 32) return 0;
    int n = 0;
    // Frames start at offset 32 and are 24 + 4096 = 4120 bytes apart, so the second is at 4152.
    // The 8 salt bytes at offset 8 of each frame header are compared with those at offset 16 of
    // the file header. The break skips the ++n, so the first stale frame is not counted, and the
    // size condition leaves out a frame cut short at the end.
    for (size_t off = 32; off + 24 + 4096 <= b.size(); off += 24 + 4096, ++n)
        if (b.compare(off + 8, 8, b, 16, 8) != 0) break;
    return n;
}

// The store is opened and saved once while there is room, then the disk is filled to the last
// byte. From there every one of 600 frames must commit within the space the WAL already holds,
// with no notice, no stderr output and nothing left pending.
TEST(SavePlaces, ADiskThatFillsDuringPlayLosesNothingTheReserveKeepsEveryCommitGoing) {
    if (!isRoot()) GTEST_SKIP() << "needs root to mount a small tmpfs (CI runs as root)";
    PrefTestDir dir;
    SmallDisk disk(dir, 256);
    if (!disk.mounted()) GTEST_SKIP() << "could not mount a small tmpfs here (root without mount rights, as in a container)";
    const std::string path = disk.path("prefs.sqlite3");
    Model model;
    auto storage = std::make_unique<SqlitePrefStorage>(path);
    // Taken before the unique_ptr is moved into the store, so the test can still ask for the
    // reserve size. It is used only inside the block where the store lives.
    SqlitePrefStorage* file = storage.get();
    {
        PrefStore store(std::move(storage));
        SaveNotice notice(store);
        EXPECT_EQ(file->walReserveBytes(), SqlitePrefStorage::kWalReserveBytes);
        playFrame(store, model, 0);
        store.flush(0);
        disk.fill();
        testing::internal::CaptureStderr();
        int unsavedFrames = 0, peakFrames = 0;
        for (int frame = 1; frame <= 600; ++frame) {
            playFrame(store, model, frame);
            store.flush(frame * 0.5);
            unsavedFrames += store.hasPending();
            // The count is sampled after each flush and the highest kept, since a WAL that starts
            // over makes the current count drop again and the last value alone would say little.
            peakFrames = std::max(peakFrames, walFramesInUse(path + "-wal"));
            EXPECT_EQ(notice.text(), "") << "frame " << frame;
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(unsavedFrames, 0);
        EXPECT_EQ(file->walReserveBytes(), SqlitePrefStorage::kWalReserveBytes) << "the WAL grew past its reserve";
        RecordProperty("wal_reserve_bytes", int(file->walReserveBytes()));
        // The most the WAL held at once, measured, against what was reserved.
        const int64_t peakBytes = 32 + int64_t(peakFrames) * (24 + 4096);
        RecordProperty("wal_peak_bytes", int(peakBytes));
        EXPECT_GT(peakFrames, 0);
        // The peak is one 32-byte header plus 4120 bytes a frame, so 10 frames would count as
        // 41,232 bytes. The file size alone would not show this, because the reserve is there
        // whether or not frames fill it.
        EXPECT_LE(peakBytes, SqlitePrefStorage::kWalReserveBytes);
        std::printf("WAL reserve %lld bytes, at most %lld in use (%d frames)\n",
                    static_cast<long long>(file->walReserveBytes()), static_cast<long long>(peakBytes), peakFrames);
        // What a process started now would read.
        EXPECT_EQ(lostOnDisk(test::copyOnDisk(path, dir.path("copy.sqlite3")), model), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(path + "-shm"));
    EXPECT_EQ(query(path, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    EXPECT_EQ(lostOnDisk(path, model), 0);
}

// A value too big for what is left of a full disk: every other change is saved
// on its own frame, the notice and the exit name only that value, and neither
// the failed tries nor the save once room is back leave the WAL past its reserve.
TEST(SavePlaces, AValueTooBigForTheDiskHoldsBackNoOtherAndTheWalStaysInItsReserve) {
    if (!isRoot()) GTEST_SKIP() << "needs root to mount a small tmpfs (CI runs as root)";
    PrefTestDir dir;
    SmallDisk disk(dir, 512);
    if (!disk.mounted()) GTEST_SKIP() << "could not mount a small tmpfs here (root without mount rights, as in a container)";
    const std::string path = disk.path("prefs.sqlite3");
    const std::string big(100 * 1024, 'n');
    // The throwing form of file_size is used, so the -wal file must exist whenever this is called.
    // Here that is only while the store is open.
    auto walBytes = [&] { return (long long)std::filesystem::file_size(path + "-wal"); };
    Model model;
    auto store = openPrefStore(path);
    SaveNotice notice(*store);
    playFrame(*store, model, 0);
    store->flush(0);
    disk.fill();
    testing::internal::CaptureStderr();
    // The big value goes into the store but not yet into the model, so the disk checks below count
    // only the other values. It joins the model at the end, once it should have been saved.
    store->setString("Notes", big);
    double now = 0;
    // The static frame counter and the captured clock carry on between calls: the first play(12)
    // runs frames 1 to 12 up to time 3.0, the second runs 13 to 24 up to 6.0. Repeating frame
    // numbers would write values the store already holds.
    auto play = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            static int frame = 1;
            playFrame(*store, model, frame++);
            store->flush(now += 0.25);
            // An exact match checks two things at once: the frame's own changes have left the
            // pending list, and the big value is still on it.
            EXPECT_EQ(store->pendingKeys(), std::vector<std::string>{"Notes"}) << "held back with it";
            EXPECT_LE(walBytes(), SqlitePrefStorage::kWalReserveBytes);
        }
    };
    play(12);
    EXPECT_EQ(notice.text(), "Progress not saved: disk full") << "the big value is not saved";
    // The store is still open here, so the check does not lean on anything a close would write.
    // The copy is made outside the full disk, where opening it has room to work.
    EXPECT_EQ(lostOnDisk(test::copyOnDisk(path, dir.path("copy.sqlite3")), model), 0);

    // Room for the journal to grow by the value, not for the database as well.
    disk.freeSome(100);
    const long long freeBefore = disk.freeKb();
    play(12);
    // A failed try that left the WAL longer, or filler space used up by the database, would show
    // here as less free room than before the 12 frames.
    EXPECT_GE(disk.freeKb(), freeBefore) << "the game took the space given back";

    disk.freeUp();
    store->flush(now += 2);
    EXPECT_FALSE(store->hasPending());
    EXPECT_EQ(notice.text(), "");
    // Equality rather than an upper limit: the WAL must be cut back after the big save, but not
    // below the reserve that later commits count on when the disk is full.
    EXPECT_EQ(walBytes(), SqlitePrefStorage::kWalReserveBytes) << "the WAL kept what the big value took";
    for (int frame = 100; frame < 120; ++frame) {
        playFrame(*store, model, frame);
        store->flush(now += 0.25);
        EXPECT_LE(walBytes(), SqlitePrefStorage::kWalReserveBytes);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    // The capture has run since the disk was filled, so this single line covers all 24 failing
    // frames, the save that succeeded and the 20 frames after it.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("(Notes)"), std::string::npos) << err;
    store.reset();
    model["Notes"] = big;
    EXPECT_EQ(lostOnDisk(path, model), 0);
    EXPECT_EQ(query(path, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

// Unlike the tests that fill the disk during play, here the store is closed before the disk fills
// and must be opened again with no room left. It has to read the old values, keep new ones in
// memory and save them after space returns.
TEST(SavePlaces, ADiskFullAtStartPlaysFromMemoryShowsTheNoticeAndSavesOnceThereIsRoom) {
    if (!isRoot()) GTEST_SKIP() << "needs root to mount a small tmpfs (CI runs as root)";
    PrefTestDir dir;
    SmallDisk disk(dir, 256);
    if (!disk.mounted()) GTEST_SKIP() << "could not mount a small tmpfs here (root without mount rights, as in a container)";
    const std::string path = disk.path("prefs.sqlite3");
    Model model;
    {
        // No flush is called in this block, so the checks after reopening rely on the store saving
        // frame 0 when it is destroyed.
        auto store = openPrefStore(path);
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

    // A second capture separates the line printed while opening from the one printed during play;
    // each must be exactly one line.
    testing::internal::CaptureStderr();
    for (int frame = 1; frame <= 20; ++frame) {
        playFrame(*store, model, frame);
        store->flush(frame * 2.0);
        // P changes on every frame (107 at frame 1, 114 at frame 2), so there is always something
        // unsaved to report, whatever the other keys do.
        EXPECT_TRUE(store->hasPending());
        EXPECT_EQ(notice.text(), "Progress not saved: disk full");
        expectHolds(*store, model);
    }
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "said once, not every retry: " << err;
    EXPECT_FALSE(std::filesystem::exists(path + "-shm")) << "no shared-memory index to be left half-written";

    disk.freeUp();
    // The clock jumps from 40.0 at the last failed flush to 100.0, so the retry is not tied to the
    // 2.0 step used during play.
    store->flush(100.0);
    EXPECT_FALSE(store->hasPending());
    EXPECT_EQ(notice.text(), "") << "the notice stays after the save";
    store.reset();
    EXPECT_EQ(query(path, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    EXPECT_EQ(lostOnDisk(path, model), 0);
}

// The game binary, headless, on a script of preference writes.
struct GameRun {
    // Holds the exit code of a normal end, or 128 plus the signal number when the shell itself was
    // killed; -1 means that nothing has run yet.
    int status = -1;
    std::string err;
};
// Writes the script into the test folder, runs the game through the shell and reads its stderr
// back from a file. The arguments are pasted into the command as they are, so a caller must quote
// them itself; that is also what lets a test pass an empty argument as ''. The timeout ends a game
// that hangs after 60 seconds.
GameRun runGame(const PrefTestDir& dir, const std::vector<std::string>& args, const std::string& script) {
    const std::string scriptPath = dir.path("play.scenario");
    test::writeBytes(scriptPath, script);
    std::string cmd = std::string("SDL_AUDIODRIVER=dummy timeout 60 '") + CRUDEHAUL_EXE + "' --headless --content '" +
                      CRUDEHAUL_TEST_DIR + "/../content' --script '" + scriptPath + "'";
    for (const std::string& a : args) cmd += " " + a;
    cmd += " 2>'" + dir.path("err.txt") + "' >/dev/null";
    GameRun r;
    int rc = std::system(cmd.c_str());
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : 128 + WTERMSIG(rc);
    r.err = test::readBytes(dir.path("err.txt"));
    return r;
}

// The file first gets P = 10, then the game sets P to 999 on a full disk. The script's own expect
// line shows the game held 999 in memory, while the exit status 3 and the message report the loss.
TEST(SavePlaces, QuittingWithChangesStillUnsavedNamesThemAndExitsNonZero) {
    if (!isRoot()) GTEST_SKIP() << "needs root to mount a small tmpfs (CI runs as root)";
    PrefTestDir dir;
    SmallDisk disk(dir, 256);
    if (!disk.mounted()) GTEST_SKIP() << "could not mount a small tmpfs here (root without mount rights, as in a container)";
    const std::string path = disk.path("prefs.sqlite3");
    {
        auto store = openPrefStore(path);
        store->setInt("P", 10);
    }
    disk.fill();
    GameRun r = runGame(dir, {"--prefs", "'" + path + "'"},
                    "set pref P int 999\nset pref PURCH2 int 1\nframes 3\nexpect pref P == 999\n");
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find("disk full"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("(P, PURCH2)"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(path + "-shm"));
    EXPECT_EQ(query(path, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    // The last saved value must survive the failed save intact. The query opens the file
    // read-only, so it works while the disk is still full.
    EXPECT_EQ(query(path, "SELECT int_value FROM prefs WHERE key = 'P'"), std::vector<std::string>{"10"});
}

// Opens the store in a child process, so a hang is a failure rather than a stuck
// suite: the child's error line, or "opened", or "hung".
std::string openInChild(const std::string& path) {
    // The pipe carries the child's result back. The child reports through it and the parent waits
    // on it with a time limit, which a direct call to openPrefStore could not have.
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string out;
        try {
            openPrefStore(path);
            out = "opened";
        } catch (const PrefError& e) {
            out = e.what();
        }
        // _exit is used in the child so that it does not run the test program's exit handlers or
        // flush stdio buffers copied from the parent by fork.
        if (write(fds[1], out.data(), out.size()) < 0) _exit(3);
        _exit(0);
    }
    // The parent must close its own write end, or the read loop below would never see end of file
    // after the child exits.
    close(fds[1]);
    std::string out;
    pollfd p{fds[0], POLLIN, 0};
    // The child gets 5000 ms. A child that crashes also wakes the poll, because its end of the
    // pipe closes; the read then gives nothing and the exit status below tells what happened.
    if (poll(&p, 1, 5000) <= 0) {
        kill(pid, SIGKILL);
        out = "hung";
    } else {
        char buf[512];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed for hanging is left out, since its status would only show that SIGKILL. For
    // any other abnormal end the status is added, so a crash cannot pass for an empty message.
    if (out != "hung" && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) out += " (child died, status " + std::to_string(status) + ")";
    return out;
}

// Each case puts something unusual at the store's path or at a side file's path, opens the store
// in a child process, and then compares the folder listing and the store's bytes with those taken
// before.
TEST(SavePlaces, APlaceThatIsNotARegularFileIsRefusedWithOneLineAndNeitherHangsNorChangesAnything) {
    struct Case {
        std::string name;
        std::function<void(const std::string& path)> make;
        // The suffix added to the store's path, such as "-wal"; empty when the line must name the
        // store file itself.
        std::string names;     // the file the line must name
        std::string mentions;
    };
    const std::vector<Case> cases = {
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }, "", "is a folder"},
        {"a named pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, "", "named pipe"},
        {"a device", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }, "", "a device"},
        {"a loop of symbolic links",
         [](const std::string& p) {
             // The two links point at each other, so following either one never reaches a file.
             std::filesystem::create_symlink(p + ".b", p);
             std::filesystem::create_symlink(p, p + ".b");
         },
         "", "loop of symbolic links"},
        {"a WAL that is a named pipe",
         [](const std::string& p) {
             // The store returned here is a temporary, closed at the end of the statement. That
             // leaves a real database behind and frees the -wal name for the pipe made next.
             openPrefStore(p)->setInt("P", 5);
             ASSERT_EQ(mkfifo((p + "-wal").c_str(), 0644), 0);
         },
         "-wal", "named pipe"},
        {"a -shm that is a folder",
         [](const std::string& p) {
             openPrefStore(p)->setInt("P", 5);
             std::filesystem::create_directory(p + "-shm");
         },
         "-shm", "is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrefTestDir dir;
        const std::string path = dir.path("prefs.sqlite3");
        c.make(path);
        auto before = dir.names();
        // Directory order is not fixed, so both listings are sorted before they are compared.
        std::sort(before.begin(), before.end());
        std::error_code ec;
        // Only a regular file is read: reading the pipe would block and /dev/zero would never end.
        // The error_code form makes the loop of links count as not regular instead of throwing.
        const std::string bytes = std::filesystem::is_regular_file(path, ec) ? test::readBytes(path) : "";
        const std::string msg = openInChild(path);
        EXPECT_NE(msg.find(path + c.names + ": "), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.mentions), std::string::npos) << msg;
        EXPECT_EQ(msg.find('\n'), std::string::npos) << msg;
        auto after = dir.names();
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before) << "the folder was changed";
        if (!bytes.empty()) {
            EXPECT_EQ(test::readBytes(path), bytes);
        }
    }
    // An empty --prefs is not the default file said another way.
    PrefTestDir dir;
    // The shell turns '' into an empty argument, so the game sees --prefs followed by an empty
    // name. It must refuse with status 2, apart from the 3 used for unsaved changes.
    GameRun r = runGame(dir, {"--prefs", "''"}, "frames 1\n");
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("--prefs needs a file name"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST(SavePlaces, AStoreThatCannotBeWrittenPlaysFromMemorySaysWhyAndSavesOnceItCan) {
    if (!isRoot()) GTEST_SKIP() << "needs root for immutable files and read-only mounts (CI runs as root)";
    struct Case {
        std::string name;
        bool storeExists;
        // Permission bits would not stop root, so the cases use the immutable flag or a read-only
        // mount, which do.
        std::string lock, unlock;  // shell commands, %d the folder, %f the file
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"immutable save folder", true, "chattr +i %d", "chattr -i %d", "the save folder is read-only"},
        {"immutable save folder, no store yet", false, "chattr +i %d", "chattr -i %d", "the save folder is read-only"},
        {"immutable save file", true, "chattr +i %f", "chattr -i %f", "the save file is read-only"},
        {"disk mounted read-only", true, "mount -o remount,ro %d", "mount -o remount,rw %d", "the disk is read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrefTestDir dir;
        SmallDisk disk(dir, 512);
        const std::string folder = dir.path("disk"), path = disk.path("prefs.sqlite3");
        // chattr needs a file system that has it: the folder is on the test's own disk.
        const bool onTmpfs = c.lock.starts_with("mount");
        // Root in a container may still be refused a mount: those cases are left out.
        if (onTmpfs && !disk.mounted()) continue;
        const std::string useFolder = onTmpfs ? folder : dir.path("saves");
        const std::string usePath = useFolder + "/prefs.sqlite3";
        std::filesystem::create_directories(useFolder);
        // Works on its own copy of the command and puts the quoted path in place of each mark, so
        // "chattr +i %d" becomes chattr +i '<folder>'.
        auto cmd = [&](std::string t) {
            for (size_t i; (i = t.find("%d")) != std::string::npos;) t.replace(i, 2, "'" + useFolder + "'");
            for (size_t i; (i = t.find("%f")) != std::string::npos;) t.replace(i, 2, "'" + usePath + "'");
            return shell(t);
        };
        Model model;
        // With no store made beforehand the model stays empty, so the first expectHolds has
        // nothing to compare; the frames played later fill it.
        if (c.storeExists) {
            auto store = openPrefStore(usePath);
            playFrame(*store, model, 0);
        }
        // The lock comes after the first store has closed, so opening the store again is the first
        // thing to meet it.
        ASSERT_EQ(cmd(c.lock), 0);
        testing::internal::CaptureStderr();
        std::unique_ptr<PrefStore> store;
        EXPECT_NO_THROW(store = openPrefStore(usePath));
        std::string err = testing::internal::GetCapturedStderr();
        // A failed open has already been recorded above. The lock is still taken off before the
        // next case, because an immutable folder could not be removed with the test's directory.
        if (!store) {
            cmd(c.unlock);
            continue;
        }
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(usePath), std::string::npos) << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        SaveNotice notice(*store);
        EXPECT_EQ(notice.text(), "Progress not saved: " + c.reason);
        expectHolds(*store, model);
        testing::internal::CaptureStderr();
        for (int frame = 1; frame <= 10; ++frame) {
            playFrame(*store, model, frame);
            store->flush(frame * 2.0);
            EXPECT_TRUE(store->hasPending());
        }
        testing::internal::GetCapturedStderr();
        expectHolds(*store, model);
        // The reason must stay the same after ten failed flushes, not turn into a more general one
        // than the open gave.
        EXPECT_EQ(notice.text(), "Progress not saved: " + c.reason);
        ASSERT_EQ(cmd(c.unlock), 0);
        store->flush(100.0);
        EXPECT_FALSE(store->hasPending());
        EXPECT_EQ(notice.text(), "");
        store.reset();
        EXPECT_EQ(lostOnDisk(usePath, model), 0);
        EXPECT_EQ(query(usePath, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    }
}

// Here the store is already open and in use when its files become immutable, so the failure first
// appears in a flush and not while opening.
TEST(SavePlaces, FilesMadeImmutableDuringPlayNeitherCrashNorLoseAValue) {
    if (!isRoot()) GTEST_SKIP() << "needs root for immutable files (CI runs as root)";
    PrefTestDir dir;
    const std::string folder = dir.path("saves"), path = folder + "/prefs.sqlite3";
    std::filesystem::create_directories(folder);
    Model model;
    auto store = openPrefStore(path);
    SaveNotice notice(*store);
    for (int frame = 0; frame < 20; ++frame) {
        playFrame(*store, model, frame);
        store->flush(frame * 2.0);
    }
    // Nothing may be pending before the lock, so that whatever is unsaved later is due to the lock
    // alone.
    ASSERT_FALSE(store->hasPending());
    // Every file of the store as it is now, side files included, and the folder.
    std::string files = "'" + folder + "'";
    // The list is built while the store is open, so it takes in side files that a close might
    // remove. The same list is used to set and to clear the flag, which leaves no file immutable
    // at the end.
    for (const auto& n : std::filesystem::directory_iterator(folder)) files += " '" + n.path().string() + "'";
    EXPECT_FALSE(std::filesystem::exists(path + "-shm")) << "a shared WAL index an immutable file can crash";
    ASSERT_EQ(shell("chattr +i " + files), 0);
    testing::internal::CaptureStderr();
    for (int frame = 20; frame < 60; ++frame) {
        playFrame(*store, model, frame);
        store->flush(frame * 2.0);
        EXPECT_TRUE(store->hasPending());
    }
    const std::string err = testing::internal::GetCapturedStderr();
    // Forty failed flushes, frames 20 to 59, may add only one line between them.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(notice.text(), "Progress not saved: the save file is read-only") << err;
    expectHolds(*store, model);
    ASSERT_EQ(shell("chattr -i " + files), 0);
    store->flush(200.0);
    EXPECT_FALSE(store->hasPending());
    EXPECT_EQ(notice.text(), "");
    store.reset();
    EXPECT_EQ(lostOnDisk(path, model), 0);
    EXPECT_EQ(query(path, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

// The store file holds plain text and not a database, so opening it must move it aside. The
// immutable -wal cannot be renamed, which forces the move to fail halfway and be undone.
TEST(SavePlaces, AStoreMovedAsideGoesWithItsSideFilesOrNotAtAll) {
    if (!isRoot()) GTEST_SKIP() << "needs root for an immutable side file (CI runs as root)";
    PrefTestDir dir;
    const std::string path = dir.path("prefs.sqlite3");
    test::writeBytes(path, "P=100\n");
    test::writeBytes(path + "-wal", "stale journal");
    ASSERT_EQ(shell("chattr +i '" + path + "-wal'"), 0);
    try {
        openPrefStore(path);
        ADD_FAILURE() << "started a fresh store next to the old one's WAL";
    } catch (const PrefError& e) {
        std::string msg = e.what();
        EXPECT_NE(msg.find(path + "-wal could not be moved aside"), std::string::npos) << msg;
    }
    // The flag is cleared before any further check, so that the second open can move the file and
    // the test's directory can be removed.
    shell("chattr -i '" + path + "-wal'");
    auto names = dir.names();
    std::sort(names.begin(), names.end());
    // Exactly the two original names must remain: no moved file, and no fresh store beside the old
    // journal.
    EXPECT_EQ(names, (std::vector<std::string>{"prefs.sqlite3", "prefs.sqlite3-wal"})) << "the rename was not undone";
    EXPECT_EQ(test::readBytes(path), "P=100\n");
    // Free to move: both go, together.
    testing::internal::CaptureStderr();
    openPrefStore(path);
    testing::internal::GetCapturedStderr();
    int aside = 0, asideWal = 0;
    for (const auto& n : dir.names()) {
        // Names ending in -wal are counted apart, so the two totals show that one store and one
        // journal were moved, not two of either.
        aside += n.find(".corrupt-") != std::string::npos && !n.ends_with("-wal");
        asideWal += n.find(".corrupt-") != std::string::npos && n.ends_with("-wal");
    }
    EXPECT_EQ(aside, 1);
    EXPECT_EQ(asideWal, 1);
}

}  // namespace
}  // namespace ch
