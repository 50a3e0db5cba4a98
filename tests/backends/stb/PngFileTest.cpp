// The screenshot's file: written whole or not at all. A full disk or a device
// that takes nothing is a one-line error naming the file, never a cut-off PNG
// in place of the picture that was there.
#include <gtest/gtest.h>
#include <signal.h>
#include <stb/stb_image.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "backends/stb/PngFile.h"

namespace ch {
namespace {

namespace fs = std::filesystem;

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Noise, so the PNG is about as big as the pixels.
std::vector<uint8_t> picture(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    uint32_t x = 12345;
    for (uint8_t& b : px) b = uint8_t((x = x * 1664525u + 1013904223u) >> 24);
    return px;
}

struct Folder {
    fs::path dir = fs::temp_directory_path() / ("crudehaul-png-" + std::to_string(::getpid()));
    Folder() { fs::create_directories(dir); }
    ~Folder() { fs::remove_all(dir); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST(PngFile, APictureIsWrittenWholeAndReadsBackAsItWas) {
    Folder f;
    const std::string path = (f.dir / "shot.png").string();
    std::ofstream(path) << "an older picture";
    const auto px = picture(64, 48);
    std::string error;
    ASSERT_TRUE(writePngFile(path, 64, 48, px.data(), 64 * 4, error)) << error;
    int w = 0, h = 0, n = 0;
    unsigned char* back = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_TRUE(back);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    EXPECT_TRUE(std::equal(px.begin(), px.end(), back));
    stbi_image_free(back);
    EXPECT_EQ(f.names(), std::vector<std::string>{"shot.png"});
}

// Fails the write as a full disk would; the child reports the error and what
// the folder holds after it.
TEST(PngFile, AWriteThatFailsSaysWhyAndLeavesNoCutOffFile) {
    struct Case {
        std::string name, file;  // file: in the test's folder unless absolute
        long fileSizeLimit;      // bytes a file may grow to, 0 for no limit
        std::string mentions;
    };
    const std::vector<Case> cases = {
        {"a device that is always full", "/dev/full", 0, "No space left on device"},
        {"a disk that fills during the write", "shot.png", 20000, "File too large"},
        {"a folder that is not there", "gone/shot.png", 0, "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder f;
        const std::string path = c.file.starts_with("/") ? c.file : (f.dir / c.file).string();
        const std::string older = "an older picture";
        if (c.file == "shot.png") std::ofstream(path) << older;
        const auto before = f.names();
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            if (c.fileSizeLimit > 0) {
                signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
                rlimit limit{rlim_t(c.fileSizeLimit), rlim_t(c.fileSizeLimit)};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            const auto px = picture(128, 128);
            std::string error;
            const bool ok = writePngFile(path, 128, 128, px.data(), 128 * 4, error);
            const std::string out = ok ? "written" : error;
            if (write(fds[1], out.data(), out.size()) < 0) _exit(3);
            _exit(0);
        }
        close(fds[1]);
        std::string said;
        char buf[512];
        for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) said.append(buf, size_t(n));
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_NE(said.find(path + ": cannot write the screenshot: "), std::string::npos) << said;
        EXPECT_NE(said.find(c.mentions), std::string::npos) << said;
        EXPECT_EQ(said.find('\n'), std::string::npos) << said;
        EXPECT_EQ(f.names(), before) << "a temporary or cut-off file was left";
        if (c.file == "shot.png") EXPECT_EQ(readAll(path), older);
    }
}

}  // namespace
}  // namespace ch
