// The saved program binaries: a file is taken only when it was made by the
// same driver and build from the same shader sources and arrived whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <unistd.h>

#include "backends/gl/ProgramBinaryFile.h"

using namespace ch;

namespace {

// The matching key that the tests start from. They copy it and change one field at a time, so a
// different outcome can be put down to that field.
const ProgramBinaryKey kKey{"Mesa", "llvmpipe (LLVM 15.0.6, 256 bits)", "OpenGL ES 3.2 Mesa 22.3.6", "1.4.0 5d4ec48f",
                            0x1234abcdull};

TEST(ProgramBinaryFile, ReadsBackWhatItWroteForTheSameDriverAndSources) {
    // The zero in the middle would cut the data short if it were handled as a C string, and 250
    // would show up a signed byte mix-up.
    const std::vector<uint8_t> blob = {1, 2, 3, 250, 0, 7};
    const std::string bytes = encodeProgramBinary(kKey, 0x8741, blob);
    uint32_t format = 0;
    std::vector<uint8_t> got;
    std::string why;
    ASSERT_EQ(decodeProgramBinary(bytes, kKey, format, got, why), ProgramBinaryFit::Fits) << why;
    EXPECT_EQ(format, 0x8741u);
    EXPECT_EQ(got, blob);
}

// Another key's file is not ours, quietly; damage to a file of this key is a fault.
TEST(ProgramBinaryFile, RefusesAnotherKeyAndDamage) {
    const std::vector<uint8_t> blob(300, 0x5a);
    const std::string good = encodeProgramBinary(kKey, 1, blob);
    using Fit = ProgramBinaryFit;
    struct Case {
        const char* name;
        // Gets both the file and the key asked for, and alters one of them: a changed key stands
        // for a different driver or build reading a good file, changed bytes for a bad file under
        // the right key.
        std::function<void(std::string& bytes, ProgramBinaryKey& key)> spoil;
        Fit fit;
        const char* reason;
    };
    // The reasons also pin down which check speaks first. A file one byte short would fail a
    // checksum too, but must be reported by its length. Cut to 20 bytes it still has its opening
    // marker, so it counts as damaged, while an empty file has none and is merely not ours.
    const Case cases[] = {
        {"another renderer", [](std::string&, ProgramBinaryKey& k) { k.renderer = "Mali-G78"; }, Fit::OtherKey, "another driver"},
        {"another driver version", [](std::string&, ProgramBinaryKey& k) { k.version += "1"; }, Fit::OtherKey, "another driver"},
        {"another vendor", [](std::string&, ProgramBinaryKey& k) { k.vendor = "ARM"; }, Fit::OtherKey, "another driver"},
        {"another build", [](std::string&, ProgramBinaryKey& k) { k.build = "1.4.0 77aa01"; }, Fit::OtherKey, "another build"},
        {"changed shaders", [](std::string&, ProgramBinaryKey& k) { ++k.sources; }, Fit::OtherKey, "other shader sources"},
        {"the older layout", [](std::string& b, ProgramBinaryKey&) { b[6] = '1'; }, Fit::OtherKey, "not a program binary"},
        {"not ours", [](std::string& b, ProgramBinaryKey&) { b = "\x89PNG and so on"; }, Fit::OtherKey, "not a program binary"},
        {"empty", [](std::string& b, ProgramBinaryKey&) { b.clear(); }, Fit::OtherKey, "not a program binary"},
        {"a flipped byte", [](std::string& b, ProgramBinaryKey&) { b[b.size() - 10] ^= 0x40; }, Fit::Damaged, "checksum"},
        {"cut short", [](std::string& b, ProgramBinaryKey&) { b.resize(b.size() - 1); }, Fit::Damaged, "header says"},
        {"cut in the header", [](std::string& b, ProgramBinaryKey&) { b.resize(20); }, Fit::Damaged, "cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh copies for each case, so one case's spoiling never reaches the next.
        std::string bytes = good;
        ProgramBinaryKey key = kKey;
        c.spoil(bytes, key);
        uint32_t format = 0;
        std::vector<uint8_t> got;
        std::string why;
        EXPECT_EQ(decodeProgramBinary(bytes, key, format, got, why), c.fit);
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

TEST(ProgramBinaryFile, LivesInTheUsersCacheFolderNamedByDriverBuildAndSources) {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    // Copied into a string because the pointer from getenv may no longer hold the old value once
    // setenv has run.
    const std::string keep = xdg ? xdg : "";
    setenv("XDG_CACHE_HOME", "/tmp/xdg-cache", 1);
    EXPECT_EQ(programCacheDir(), "/tmp/xdg-cache/crudehaul");
    unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(programCacheDir(), std::string(std::getenv("HOME")) + "/.cache/crudehaul");
    // Puts the caller's setting back for later tests in this process; if there was none, the
    // variable is already unset. The checks above are non-fatal, so a failure still gets here.
    if (xdg) setenv("XDG_CACHE_HOME", keep.c_str(), 1);
    const std::function<void(ProgramBinaryKey&)> others[] = {
        [](ProgramBinaryKey& k) { k.renderer = "Adreno (TM) 640"; },
        [](ProgramBinaryKey& k) { k.build += "1"; },
        [](ProgramBinaryKey& k) { ++k.sources; },
    };
    // A set drops duplicates, so any clash shows as a short count: two labels under one key plus
    // three altered keys must leave five names.
    std::set<std::string> names = {programCacheFile("/c", "mesh", kKey), programCacheFile("/c", "sky", kKey)};
    for (const auto& change : others) {
        ProgramBinaryKey other = kKey;
        change(other);
        names.insert(programCacheFile("/c", "mesh", other));
    }
    EXPECT_EQ(names.size(), 2 + std::size(others)) << "no two keys or labels share a file";
    EXPECT_NE(gameBuildId().find(CRUDEHAUL_VERSION), std::string::npos);
}

// Rebuilding the game leaves no trail of files behind: the same driver's
// file for another build or sources goes, as do files of the older naming;
// another driver's and another label's stay.
TEST(ProgramBinaryFile, PruningKeepsOneFilePerDriverAndLabel) {
    // The process id keeps test runs at the same time out of each other's folder, and the removal
    // below clears anything left by an earlier process with the same id.
    const std::string dir = ::testing::TempDir() + "crudehaul-prune-" + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ProgramBinaryKey oldBuild = kKey, otherDriver = kKey, otherSources = kKey;
    oldBuild.build = "1.3.9 0123";
    otherDriver.renderer = "Mali-G78";
    ++otherSources.sources;
    // Pruning is for the label sky, yet sky-grid starts with the same letters and a dash. A bare
    // prefix match would delete its files, so they must stay even though one is from an old build
    // and the other has the older naming.
    const std::pair<std::string, bool> files[] = {  // name, stays
        {programCacheFile(dir, "sky", kKey), true},
        {programCacheFile(dir, "sky", oldBuild), false},
        {programCacheFile(dir, "sky", otherSources), false},
        {dir + "/sky-0123456789abcdef.bin", false},
        {programCacheFile(dir, "sky", otherDriver), true},
        {programCacheFile(dir, "sky-grid", oldBuild), true},
        {dir + "/sky-grid-0123456789abcdef.bin", true},
        {dir + "/notes.txt", true},
    };
    // Each file holds just an x, not a real binary, so pruning has to choose by name. The
    // temporary stream closes at the end of the statement, so the files are complete before
    // pruning starts.
    for (const auto& [name, stays] : files) std::ofstream(name) << "x";
    pruneProgramCache(dir, "sky", kKey);
    for (const auto& [name, stays] : files) EXPECT_EQ(std::filesystem::exists(name), stays) << name;
    std::filesystem::remove_all(dir);
}

}  // namespace
