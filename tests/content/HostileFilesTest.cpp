// Hostile files in a content folder: names that lead out of it, special files
// (FIFOs, devices, symbolic link loops), files too big to read, and textures
// and models that ask for gigabytes. `--check` and a game start each end with
// one clear line naming the file, never a hang, a crash or the memory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <functional>
#include <string>

#include "core/TextFile.h"
#include "core/mesh/Model.h"
#include "core/ui/ImageDecoder.h"

namespace ch::test {
namespace {

namespace fs = std::filesystem;

// One small content folder: a camera and a canvas, so a start draws (and
// loads) whatever the scene's thing names.
struct Folder {
    fs::path root, content;

    void write(const std::string& file, const std::string& text) const {
        fs::create_directories((content / file).parent_path());
        std::ofstream(content / file, std::ios::binary) << text;
    }
    void link(const std::string& file, const fs::path& to) const {
        fs::create_directories((content / file).parent_path());
        fs::create_symlink(to, content / file);
    }
    void fifo(const std::string& file) const {
        fs::create_directories((content / file).parent_path());
        ASSERT_EQ(mkfifo((content / file).c_str(), 0600), 0);
    }
    // Boot with `thing`: "UI..." components sit on the canvas, others in the world.
    void boot(const std::string& thing, const std::string& more = "") const {
        std::string text =
            "objects:\n"
            "  - name: Eye\n    position: [0, 2, 10]\n    components:\n      Camera: { fov: 55 }\n"
            "  - name: Canvas\n    components:\n      Canvas: {}\n"
            "      UIRect: { anchorMin: [0, 0], anchorMax: [1, 1], size: [0, 0] }\n";
        if (thing.rfind("UI", 0) == 0)
            text += "    children:\n      - name: Thing\n        components:\n"
                    "          UIRect: { anchorMin: [0.5, 0.5], anchorMax: [0.5, 0.5], size: [200, 100] }\n"
                    "          " + thing + "\n";
        else
            text += "  - name: Thing\n    components:\n      " + thing + "\n";
        write("scenes/Boot.yaml", text + more);
    }
};

std::string parts(size_t n, const char* primitive) {
    std::string text = "parts:\n";
    for (size_t i = 0; i < n; ++i) text += std::string("  - primitive: ") + primitive + "\n";
    return text;
}

// A PNG header of any size: the limit must hold before a pixel is decoded.
std::string pngOfSize(uint32_t w, uint32_t h) {
    auto be = [](uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    std::string ihdr = "IHDR" + be(w) + be(h) + std::string{8, 2, 0, 0, 0};
    return std::string("\x89PNG\r\n\x1a\n", 8) + be(13) + ihdr + be(0) + be(0) + "IEND" + be(0);
}

struct Attack {
    const char* name;
    std::function<void(const Folder&)> make;
    std::string check;  // the line --check prints ({c} is the content folder); it exits 2
    std::string start;  // the line a headless start prints
    int startExit;      // 2: refused at the boot card; 0: played on without the file
};

const std::string kBadTexture = "../../../../../../../../etc/passwd";

const Attack kAttacks[] = {
    {"TextureNameStepsOut", [](const Folder& f) { f.boot("UIImage: { texture: " + kBadTexture + " }"); },
     "{c}/scenes/Boot.yaml:14:31: UIImage.texture: bad file name '" + kBadTexture +
         "': a '..' step (name a file under textures/)",
     "{c}/scenes/Boot.yaml:14:31: UIImage.texture: bad file name", 2},
    {"ModelNameFromTheRoot", [](const Folder& f) { f.boot("MeshRenderer: { mesh: model, model: /tmp/evil }"); },
     "{c}/scenes/Boot.yaml:12:43: MeshRenderer.model: bad file name '/tmp/evil': a path from the root (name a file "
     "under models/)",
     "{c}/scenes/Boot.yaml:12:43: MeshRenderer.model: bad file name '/tmp/evil'", 2},
    {"ModelPartTextureStepsOut",
     [](const Folder& f) {
         f.boot("MeshRenderer: { mesh: model, model: crate }");
         f.write("models/crate.yaml", "parts:\n  - primitive: box\n    texture: " + kBadTexture + "\n");
     },
     "{c}/models/crate.yaml:3:14: bad texture name '" + kBadTexture + "': a '..' step (name a file under textures/)",
     "{c}/textures: bad texture name '" + kBadTexture + "'", 0},
    {"TextureLinkedOut",
     [](const Folder& f) {
         f.boot("UIImage: { texture: evil.png }");
         f.link("textures/evil.png", "/etc/passwd");
     },
     "{c}/scenes/Boot.yaml:14:31: UIImage.texture: bad file name 'evil.png': a symbolic link out of the content "
     "folder (to /etc/passwd)",
     "{c}/scenes/Boot.yaml:14:31: UIImage.texture: bad file name 'evil.png'", 2},
    {"PrefabLinkedOut",
     [](const Folder& f) {
         f.boot("UIText: { text: hi }", "  - prefab: Evil\n");
         fs::create_directories(f.root / "outside");
         std::ofstream(f.root / "outside/Evil.yaml") << "prefab:\n  name: Evil\n";
         f.link("prefabs/Evil.yaml", f.root / "outside/Evil.yaml");
     },
     "{c}/scenes/Boot.yaml:15:13: bad prefab name 'Evil': a symbolic link out of the content folder",
     "{c}/scenes/Boot.yaml:15:13: bad prefab name 'Evil': a symbolic link out of the content folder", 2},
    {"PrefabLinkedToDevZero",
     [](const Folder& f) {
         f.boot("UIText: { text: hi }", "  - prefab: Zero\n");
         f.link("prefabs/Zero.yaml", "/dev/zero");
     },
     "{c}/scenes/Boot.yaml:15:13: bad prefab name 'Zero': a symbolic link out of the content folder (to /dev/zero)",
     "{c}/scenes/Boot.yaml:15:13: bad prefab name 'Zero'", 2},
    {"SceneLinkLoop",
     [](const Folder& f) {
         f.write("scenes/Boot.yaml", "objects:\n  - name: Boot\n    components:\n      LoadingToMainMenu: {}\n");
         f.link("scenes/MainMenu.yaml", "MainMenu.yaml");
     },
     "{c}/scenes/MainMenu.yaml:1:1: cannot be read: Too many levels of symbolic links",
     "{c}/scenes/MainMenu.yaml:1:1: cannot be read: Too many levels of symbolic links", 2},
    {"PrefabFifo",
     [](const Folder& f) {
         f.boot("UIText: { text: hi }", "  - prefab: Fifo\n");
         f.fifo("prefabs/Fifo.yaml");
     },
     "{c}/scenes/Boot.yaml:15:13: prefab 'Fifo': {c}/prefabs/Fifo.yaml: a FIFO, not a regular file",
     "{c}/scenes/Boot.yaml:15:13: prefab 'Fifo': {c}/prefabs/Fifo.yaml: a FIFO, not a regular file", 2},
    {"BootFifo", [](const Folder& f) { f.fifo("scenes/Boot.yaml"); },
     "{c}/scenes/Boot.yaml:1:1: a FIFO, not a regular file", "{c}/scenes/Boot.yaml:1:1: a FIFO, not a regular file", 2},
    {"SceneTooBig",
     [](const Folder& f) {
         f.write("scenes/Boot.yaml", "objects: []\n" + std::string(kContentFileBytes, '#') + "\n");
     },
     "{c}/scenes/Boot.yaml:1:1: larger than 16 MB, the most a content file may hold",
     "{c}/scenes/Boot.yaml:1:1: larger than 16 MB, the most a content file may hold", 2},
    {"ModelTooManyParts",
     [](const Folder& f) {
         f.boot("MeshRenderer: { mesh: model, model: many }");
         f.write("models/many.yaml", parts(kModelPartLimit + 1, "box"));
     },
     "{c}/models/many.yaml:2:3: " + std::to_string(kModelPartLimit + 1) + " parts, more than the " +
         std::to_string(kModelPartLimit) + " a model may have",
     "{c}/models/many.yaml:2:3: " + std::to_string(kModelPartLimit + 1) + " parts", 0},
    {"ModelTooManyVertices",
     [](const Folder& f) {
         f.boot("MeshRenderer: { mesh: model, model: round }");
         f.write("models/round.yaml", parts(kModelPartLimit, "sphere"));
     },
     "more than the " + std::to_string(kModelVertexLimit) + " vertices a model may have, from this part on",
     "more than the " + std::to_string(kModelVertexLimit) + " vertices a model may have", 0},
    {"TextureTooBig",
     [](const Folder& f) {
         f.boot("UIImage: { texture: big.png }");
         f.write("textures/big.png", pngOfSize(16000, 16000));
     },
     "{c}/textures/big.png:1:1: 16000 x 16000 pixels, more than the 4096 x 4096 a texture may be",
     "{c}/textures/big.png: 16000 x 16000 pixels, more than the 4096 x 4096 a texture may be", 0},
};

void PrintTo(const Attack& a, std::ostream* os) { *os << a.name; }

struct GameRun {
    int exit = -1;
    std::string output;
};

// The game on its own, at most 20 s and 4 GB, so a hang or a runaway read
// fails the row instead of the suite. AddressSanitizer reserves terabytes of
// address space for its shadow, so there the cap is its own, on resident memory.
#if defined(__SANITIZE_ADDRESS__)
constexpr const char* kMemoryCap = "ASAN_OPTIONS=\"$ASAN_OPTIONS:hard_rss_limit_mb=4000\"; export ASAN_OPTIONS";
#else
constexpr const char* kMemoryCap = "ulimit -v 4000000";
#endif
GameRun game(const Folder& f, const std::string& args) {
    const std::string cmd = "cd '" + f.root.string() + "' && SDL_AUDIODRIVER=dummy timeout -k 2 20 sh -c '" +
                            kMemoryCap + "; exec \"$0\" \"$@\"' '" + std::string(CRUDEHAUL_EXE) + "' " + args +
                            " 2>&1";
    GameRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.output.append(buf.data(), n);
    const int status = pclose(p);
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string expand(std::string line, const Folder& f) {
    for (size_t at; (at = line.find("{c}")) != std::string::npos;) line.replace(at, 3, f.content.string());
    return line;
}

class HostileFiles : public ::testing::TestWithParam<Attack> {
protected:
    void SetUp() override {
        // A folder of each test's own: ctest runs the check and the start of a row at once.
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '-');
        folder.root = fs::path(::testing::TempDir()) / ("crudehaul-hostile-files-" + std::to_string(getpid())) / test;
        fs::remove_all(folder.root);
        folder.content = folder.root / "content";
        fs::create_directories(folder.content / "scenes");
        GetParam().make(folder);
    }
    void TearDown() override {
        fs::remove_all(folder.root);
        std::error_code empty;
        fs::remove(folder.root.parent_path(), empty);  // the last test of this run to go
    }
    Folder folder;
};

TEST_P(HostileFiles, CheckNamesTheFile) {
    const GameRun r = game(folder, "--check --content '" + folder.content.string() + "'");
    EXPECT_EQ(r.exit, 2) << r.output;
    EXPECT_NE(r.output.find(expand(GetParam().check, folder)), std::string::npos) << r.output;
}

TEST_P(HostileFiles, StartNamesTheFile) {
    const GameRun r = game(folder, "--headless --stats --frames 240 --prefs prefs.sqlite3 --content '" +
                                   folder.content.string() + "'");
    EXPECT_EQ(r.exit, GetParam().startExit) << r.output;
    EXPECT_NE(r.output.find(expand(GetParam().start, folder)), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(Attacks, HostileFiles, ::testing::ValuesIn(kAttacks),
                         [](const auto& info) { return std::string(info.param.name); });

// Scenario scripts are read by the same rule: a device is refused, not read
// until the memory runs out.
TEST(HostileFilesScript, DeviceAsScriptIsRefused) {
    Folder f;
    f.root = fs::path(::testing::TempDir()) / "crudehaul-hostile-files" / "Script";
    fs::create_directories(f.root);
    const GameRun r = game(f, "--headless --script /dev/full --prefs prefs.sqlite3");
    fs::remove_all(f.root);
    EXPECT_EQ(r.exit, 2) << r.output;
    EXPECT_NE(r.output.find("crudehaul: --script: /dev/full: a character device, not a regular file"),
              std::string::npos)
        << r.output;
}

}  // namespace
}  // namespace ch::test
