// Outbound links go to the desktop's opener as one plain argument, never through a
// shell, and leave no zombie behind. A stand-in xdg-open records what it was given.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "prefs/PrefTestDir.h"
#include "backends/os/OpenAddress.h"

namespace ch {
namespace {

using test::PrefTestDir;

// Checks that an address is vetted before the desktop's opener is started with it, and that what
// the opener does afterwards is noticed. The first test calls the vetting alone; the others put
// FakeOpener's directory on PATH so that openAddressExternally finds a script, or nothing, under
// the name xdg-open. The script appends to a log file, and since it runs in its own process the
// tests poll for that log, for zombies and for a late failure message. PATH belongs to the whole
// process, so FakeOpener must outlive the calls it serves; its destructor puts the old value back.
TEST(OpenAddress, OnlyWebAndStoreAddressesAreAccepted) {
    struct Case {
        std::string address;
        bool ok;
    };
    // The upper-case scheme passes, and so does "$(e)", which is harmless as a plain argument. The
    // entry with a zero byte gives its length, 22 (20 characters, the zero and the x), because a
    // string built from the bare literal would end at the zero and be accepted.
    const Case cases[] = {
        {"https://example.org/privacy", true},
        {"http://example.org", true},
        {"HTTPS://example.org/a?b=c&d=$(e)#f", true},
        {"market://details?id=org.example.game", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"-https://example.org", false},
        {"example.org", false},
        {"", false},
        {"https://", false},
        {"https:///path", false},
        {"market://", false},
        {"https://example.org/a b", false},
        {"https://example.org/\tx", false},
        {"https://example.org/\nx", false},
        {std::string("https://example.org/\0x", 22), false},
        {"https://exämple.org", false},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so a message left by an earlier refusal can't satisfy the
        // check below.
        std::string error;
        EXPECT_EQ(isOpenableAddress(c.address, error), c.ok) << "\"" << c.address << "\" " << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        }
    }
}

// Puts a stand-in opener first on PATH for one test.
class FakeOpener {
public:
    // With install false the directory is created empty and becomes the whole of PATH, so a real
    // xdg-open on the machine can't be found either.
    explicit FakeOpener(const PrefTestDir& dir, bool install = true)
        : bin_(dir.path("bin")), log_(dir.path("opened.txt")) {
        std::filesystem::create_directories(bin_);
        if (install) {
            // The script logs its argument count, a bar and its first argument, so an address
            // split in two would show as "2|...". The temporary stream closes at the end of this
            // statement, before the file is made executable and run.
            std::ofstream(bin_ + "/xdg-open") << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" << log_ << "'\n";
            chmod((bin_ + "/xdg-open").c_str(), 0755);
        }
        const char* path = std::getenv("PATH");
        // Copied into a string because setenv may invalidate what getenv returned.
        oldPath_ = path ? path : "";
        setenv("PATH", install ? (bin_ + ":" + oldPath_).c_str() : bin_.c_str(), 1);
    }
    ~FakeOpener() { setenv("PATH", oldPath_.c_str(), 1); }
    // Waits for the opener to have written its line.
    std::string opened(size_t lines) const {
        // Gives up after 500 rounds of 10 ms, about 5 s, and then returns whatever is there so
        // that the failing check can print it.
        for (int i = 0; i < 500; ++i) {
            std::string text = test::readBytes(log_);
            if (size_t(std::count(text.begin(), text.end(), '\n')) >= lines) return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return test::readBytes(log_);
    }

private:
    std::string bin_, log_, oldPath_;
};

// Counts this process's dead but unreaped children by reading the stat file of every process under
// /proc.
int zombieChildren() {
    int zombies = 0;
    const std::string me = std::to_string(getpid());
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(e.path() / "stat");
        std::string line;
        // Entries that aren't processes have no such file, and a process may vanish during the
        // walk; both are passed over.
        if (!std::getline(stat, line)) continue;
        // pid (comm) state ppid ...
        size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        // The name in brackets may itself hold spaces or brackets, hence the cut after the last
        // one: "12 (a) b) Z 7" leaves "Z 7", state Z and parent 7.
        std::istringstream rest(line.substr(close + 1));
        std::string state, ppid;
        rest >> state >> ppid;
        if (ppid == me && state == "Z") ++zombies;
    }
    return zombies;
}

TEST(OpenAddress, HandsTheAddressOverAsOneArgumentWithoutAShellAndReapsTheOpener) {
    PrefTestDir dir;
    FakeOpener opener(dir);
    // Holds both forms of command substitution, a separator, a pipe and both quotes. A shell that
    // expanded it would create the file "pwned", which is looked for below.
    const std::string tricky = "https://example.org/?q=$(touch%20" + dir.path("pwned") + ")&x=`id`;y|z'\"";
    std::string error;
    ASSERT_TRUE(openAddressExternally("market://details?id=org.example.game", error)) << error;
    ASSERT_TRUE(openAddressExternally(tricky, error)) << error;
    EXPECT_FALSE(openAddressExternally("file:///etc/passwd", error));

    // Both accepted addresses are waited for, since the openers run on their own and may write in
    // either order; the checks therefore search the text instead of comparing it whole.
    std::string opened = opener.opened(2);
    EXPECT_NE(opened.find("1|market://details?id=org.example.game\n"), std::string::npos) << opened;
    EXPECT_NE(opened.find("1|" + tricky + "\n"), std::string::npos) << opened;
    EXPECT_EQ(opened.find("file:"), std::string::npos) << opened;
    EXPECT_FALSE(std::filesystem::exists(dir.path("pwned")));

    // Reaping may come a little after the log line, so up to 200 rounds of 10 ms are allowed. The
    // loop stops at the first count of zero.
    int zombies = 1;
    for (int i = 0; i < 200 && (zombies = zombieChildren()) > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(zombies, 0);
}

TEST(OpenAddress, AMissingOpenerIsReportedNotIgnored) {
    PrefTestDir dir;
    FakeOpener opener(dir, /*install=*/false);
    std::string error;
    EXPECT_FALSE(openAddressExternally("https://example.org", error));
    EXPECT_NE(error.find("xdg-open"), std::string::npos) << error;
}

TEST(OpenAddress, AnOpenerThatGivesUpLeavesOneLineForThePlayer) {
    PrefTestDir dir;
    FakeOpener opener(dir, /*install=*/false);
    // xdg-open's way of saying there is no program for the address.
    std::ofstream(dir.path("bin") + "/xdg-open") << "#!/bin/sh\nexit 3\n";
    chmod(dir.path("bin/xdg-open").c_str(), 0755);
    // Empties any message an earlier test left in this process, so that the one read below comes
    // from this opener.
    takeOpenFailure();
    std::string error;
    // Starting the script succeeds even though it exits with 3; that failure is known only later
    // and comes through takeOpenFailure.
    ASSERT_TRUE(openAddressExternally("https://example.org", error)) << error;
    std::string said;
    for (int i = 0; i < 500 && said.empty(); ++i) {
        said = takeOpenFailure();
        if (said.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(said, "Could not open the link: no web browser or store app found");
    // Taking the message also clears it, so it is shown once.
    EXPECT_EQ(takeOpenFailure(), "");
}

}  // namespace
}  // namespace ch
