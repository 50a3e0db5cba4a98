// The real window under Xvfb with Mesa's software GL: the boot card and the
// main menu are drawn, and the pictures are neither blank nor the same.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/wait.h>
#include <unistd.h>
#include <string>

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    bool load(const std::string& file) {
        int n = 0;
        unsigned char* p = stbi_load(file.c_str(), &w, &h, &n, 3);
        if (!p) return false;
        rgb.assign(p, p + size_t(w) * h * 3);
        stbi_image_free(p);
        return true;
    }
    // Share of pixels near `colour` inside the given fraction of the picture.
    double share(unsigned colour, float x0, float y0, float x1, float y1) const {
        const int r = colour >> 16 & 255, g = colour >> 8 & 255, b = colour & 255;
        long hits = 0, all = 0;
        for (int y = int(y0 * h); y < int(y1 * h); ++y)
            for (int x = int(x0 * w); x < int(x1 * w); ++x, ++all) {
                const unsigned char* p = &rgb[(size_t(y) * w + x) * 3];
                hits += std::abs(p[0] - r) + std::abs(p[1] - g) + std::abs(p[2] - b) < 40;
            }
        return all ? double(hits) / all : 0;
    }
    int distinctColours() const {
        std::set<unsigned> seen;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3 * 7) seen.insert(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
        return int(seen.size());
    }
};

// Mesa's software GL and D-Bus keep allocations to the end of the process,
// which LeakSanitizer would blame on the game; the headless runs check ours.
const std::string kNoDriverLeaks = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"";

bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

TEST(DesktopWindow, BootCardThenMainMenuUnderXvfb) {
    if (!haveXvfb()) {
        if (std::getenv("CI")) FAIL() << "CI must run the window check: install xvfb";
        GTEST_SKIP() << "xvfb-run not installed";
    }
    const auto dir = std::filesystem::temp_directory_path() / ("crudehaul-window-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string cmd = "cd '" + dir.string() + "' && SDL_AUDIODRIVER=dummy " + kNoDriverLeaks + " xvfb-run -a -s '-screen 0 1280x720x24' '" +
                            CRUDEHAUL_EXE + "' --window --script '" + CRUDEHAUL_TEST_DIR +
                            "/window/boot_and_menu.scenario' --prefs prefs.sqlite3 --content '" +
                            CRUDEHAUL_SOURCE_CONTENT + "' 2> err.txt";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "see " << (dir / "err.txt");

    Picture boot, menu;
    ASSERT_TRUE(boot.load((dir / "boot.png").string()));
    ASSERT_TRUE(menu.load((dir / "menu.png").string()));
    EXPECT_EQ(menu.w, 1280);
    EXPECT_EQ(menu.h, 720);
    EXPECT_GT(boot.distinctColours(), 20) << "boot card is blank";
    EXPECT_GT(menu.distinctColours(), 20) << "menu is blank";
    // The amber title stands on both, in the upper half of the screen.
    EXPECT_GT(boot.share(0xf2b233, 0.2f, 0.2f, 0.8f, 0.6f), 0.01);
    EXPECT_GT(menu.share(0xf2b233, 0.1f, 0.0f, 0.9f, 0.5f), 0.01);
    // The menu's orange PLAY button in the middle and its teal link buttons below.
    EXPECT_GT(menu.share(0xe8782a, 0.36f, 0.39f, 0.64f, 0.54f), 0.3);
    EXPECT_GT(menu.share(0x1f8a80, 0.25f, 0.59f, 0.75f, 0.70f), 0.2);
    EXPECT_LT(boot.share(0xe8782a, 0.36f, 0.39f, 0.64f, 0.54f), 0.05) << "no menu on the boot card";
    EXPECT_NE(boot.rgb, menu.rgb);
    std::filesystem::remove_all(dir);
}

// Broken content in a real window: the boot card shows the problems and the
// game does not quit by itself; it names them on stderr and exits 2 in the end.
TEST(DesktopWindow, BrokenContentStaysOnTheBootCardUnderXvfb) {
    if (!haveXvfb()) {
        if (std::getenv("CI")) FAIL() << "CI must run the window check: install xvfb";
        GTEST_SKIP() << "xvfb-run not installed";
    }
    const auto dir = std::filesystem::temp_directory_path() / ("crudehaul-broken-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // 6 s of frames: well past the 3 s at which the boot card used to close.
    const std::string cmd = "cd '" + dir.string() + "' && SDL_AUDIODRIVER=dummy " + kNoDriverLeaks +
                            " xvfb-run -a -s '-screen 0 1280x720x24' '" + CRUDEHAUL_EXE +
                            "' --window --frames 360 --screenshot card.png --prefs prefs.sqlite3 --content '" +
                            CRUDEHAUL_TEST_DIR + "/fixtures/broken' 2> err.txt";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2) << "see " << (dir / "err.txt");
    std::ifstream err(dir / "err.txt");
    const std::string said((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_NE(said.find("scenes/Garage.yaml:2:1: unknown key 'objekts'"), std::string::npos) << said;

    Picture card;
    ASSERT_TRUE(card.load((dir / "card.png").string())) << "no picture after 6 s: the window closed";
    // The card's dark blue panel across the middle, its amber QUIT button
    // and title on it.
    EXPECT_GT(card.share(0x132639, 0.1f, 0.45f, 0.9f, 0.55f), 0.5);
    EXPECT_GT(card.share(0xf2b233, 0.0f, 0.0f, 1.0f, 1.0f), 0.01);
    std::filesystem::remove_all(dir);
}

}  // namespace
