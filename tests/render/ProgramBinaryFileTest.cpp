// The saved program binaries: a file is taken only when it was made by the
// same driver from the same shader sources and arrived whole.
#include <gtest/gtest.h>

#include <functional>

#include "platform/gl/ProgramBinaryFile.h"

using namespace ch;

namespace {

const ProgramBinaryKey kKey{"Mesa", "llvmpipe (LLVM 15.0.6, 256 bits)", "OpenGL ES 3.2 Mesa 22.3.6", 0x1234abcdull};

TEST(ProgramBinaryFile, ReadsBackWhatItWroteForTheSameDriverAndSources) {
    const std::vector<uint8_t> blob = {1, 2, 3, 250, 0, 7};
    const std::string bytes = encodeProgramBinary(kKey, 0x8741, blob);
    uint32_t format = 0;
    std::vector<uint8_t> got;
    std::string why;
    ASSERT_TRUE(decodeProgramBinary(bytes, kKey, format, got, why)) << why;
    EXPECT_EQ(format, 0x8741u);
    EXPECT_EQ(got, blob);
}

TEST(ProgramBinaryFile, RefusesAnotherDriverOtherSourcesAndDamage) {
    const std::vector<uint8_t> blob(300, 0x5a);
    const std::string good = encodeProgramBinary(kKey, 1, blob);
    struct Case {
        const char* name;
        std::function<void(std::string& bytes, ProgramBinaryKey& key)> spoil;
        const char* reason;
    };
    const Case cases[] = {
        {"another renderer", [](std::string&, ProgramBinaryKey& k) { k.renderer = "Mali-G78"; }, "another driver"},
        {"another driver version", [](std::string&, ProgramBinaryKey& k) { k.version += "1"; }, "another driver"},
        {"another vendor", [](std::string&, ProgramBinaryKey& k) { k.vendor = "ARM"; }, "another driver"},
        {"changed shaders", [](std::string&, ProgramBinaryKey& k) { ++k.sources; }, "other shader sources"},
        {"a flipped byte", [](std::string& b, ProgramBinaryKey&) { b[b.size() - 10] ^= 0x40; }, "checksum"},
        {"cut short", [](std::string& b, ProgramBinaryKey&) { b.resize(b.size() - 1); }, "header says"},
        {"cut in the header", [](std::string& b, ProgramBinaryKey&) { b.resize(20); }, "cut short"},
        {"not ours", [](std::string& b, ProgramBinaryKey&) { b = "\x89PNG and so on"; }, "not a program binary"},
        {"empty", [](std::string& b, ProgramBinaryKey&) { b.clear(); }, "not a program binary"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = good;
        ProgramBinaryKey key = kKey;
        c.spoil(bytes, key);
        uint32_t format = 0;
        std::vector<uint8_t> got;
        std::string why;
        EXPECT_FALSE(decodeProgramBinary(bytes, key, format, got, why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

TEST(ProgramBinaryFile, LivesInTheUsersCacheFolderNamedByDriverAndSources) {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const std::string keep = xdg ? xdg : "";
    setenv("XDG_CACHE_HOME", "/tmp/xdg-cache", 1);
    EXPECT_EQ(programCacheDir(), "/tmp/xdg-cache/crudehaul");
    unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(programCacheDir(), std::string(std::getenv("HOME")) + "/.cache/crudehaul");
    if (xdg) setenv("XDG_CACHE_HOME", keep.c_str(), 1);
    ProgramBinaryKey other = kKey;
    other.renderer = "Adreno (TM) 640";
    EXPECT_NE(programCacheFile("/c", "mesh", kKey), programCacheFile("/c", "mesh", other));
    EXPECT_NE(programCacheFile("/c", "mesh", kKey), programCacheFile("/c", "sky", kKey));
}

}  // namespace
