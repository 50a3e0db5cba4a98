// The GL renderer on a real window: runs only where there is a display
// (for example DISPLAY=:99 under Xvfb); skipped otherwise, failed under CI.
#include <gtest/gtest.h>
#include <gmock/gmock.h>
#include <SDL.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "core/Scene.h"
#include "backends/gl/GlApi.h"
#include "backends/gl/GlRenderer.h"
#include "backends/gl/GlShaders.h"
#include "core/render/RenderQuality.h"
#include "core/render/Camera.h"
#include "core/render/Light.h"
#include "core/render/MeshRenderer.h"
#include "core/render/SceneLook.h"
#include "core/render/Terrain.h"
#include "backends/sdl/SdlWindow.h"
#include "backends/stb/ImageFile.h"
#include "core/ui/TextureCache.h"
#include "render/DisplayTest.h"

using namespace ch;

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    glm::ivec3 at(int x, int y) const {
        const size_t i = (size_t(y) * size_t(w) + size_t(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

Picture shoot(Renderer& r, const std::string& name) {
    const std::string file = ::testing::TempDir() + name;
    std::string error;
    EXPECT_TRUE(r.screenshot(file, error)) << error;
    Picture p;
    EXPECT_TRUE(decodeImageFile(file, p.w, p.h, p.rgba, error)) << error;
    return p;
}

// The tier a renderer made in this scope starts in.
struct TierForTest {
    explicit TierForTest(QualityTier t) { requestTier(t); }
    ~TierForTest() { requestTier(std::nullopt); }
};

bool reddish(glm::ivec3 c) { return c.r > 110 && c.r > c.g + 50 && c.r > c.b + 50; }

// A camera looking at a red box on green ground under a sky, and a white
// rounded panel in the top-left corner of the UI.
struct BoxScene {
    Scene scene{"Boxes"};
    Object* box = nullptr;
    std::vector<Object*> roots;
    UIDrawList ui;

    BoxScene() {
        Object* cam = scene.addRoot(std::make_unique<Object>("Camera"));
        cam->setPosition({0, 3, -9});
        cam->setRotation(lookRotation(vec3(0, 1, 0) - cam->position()));
        cam->add<Camera>();
        Object* sun = scene.addRoot(std::make_unique<Object>("Sun"));
        sun->setLocalEulerAngles({50, 30, 0});
        sun->add<Light>();
        scene.addRoot(std::make_unique<Object>("Look"))->add<SceneLook>();
        Object* ground = scene.addRoot(std::make_unique<Object>("Ground"));
        auto* plane = ground->add<MeshRenderer>();
        plane->mesh = "plane";
        plane->size = {60, 1, 60};
        plane->color = {0.35f, 0.6f, 0.3f, 1};
        box = scene.addRoot(std::make_unique<Object>("Box"));
        box->setPosition({0, 1, 0});
        auto* mr = box->add<MeshRenderer>();
        mr->size = vec3(2.5f);
        mr->color = {0.85f, 0.15f, 0.1f, 1};
        for (auto& r : scene.roots()) roots.push_back(r.get());

        UIQuad panel;
        panel.min = {20, 20};
        panel.max = {220, 120};
        panel.color = {1, 1, 1, 1};
        panel.cornerRadius = 30;
        ui.quads.push_back(panel);
    }

    RenderInput input(glm::ivec2 size) const {
        RenderInput in;
        in.roots = &roots;
        in.ui = &ui;
        in.size = size;
        return in;
    }
};

// The box in the middle, sky above, ground below and the panel where it was
// put, its straight edges on the window's own pixels whatever size the scene
// under it was drawn at.
void expectBoxScene(const Picture& p) {
    EXPECT_TRUE(reddish(p.at(p.w / 2, p.h / 2))) << "box in the middle";
    const glm::ivec3 sky = p.at(p.w / 2, 2);
    EXPECT_GT(sky.b, sky.r) << "sky at the top";
    const glm::ivec3 grass = p.at(p.w / 2, p.h - 3);
    EXPECT_GT(grass.g, grass.r) << "ground at the bottom";
    EXPECT_EQ(p.at(120, 70), glm::ivec3(255, 255, 255)) << "inside the panel";
    EXPECT_EQ(p.at(20, 70), glm::ivec3(255, 255, 255)) << "the panel's left column";
    EXPECT_EQ(p.at(219, 70), glm::ivec3(255, 255, 255)) << "the panel's right column";
    EXPECT_NE(p.at(220, 70), glm::ivec3(255, 255, 255)) << "just right of the panel";
    EXPECT_NE(p.at(22, 22), glm::ivec3(255, 255, 255)) << "rounded-off corner";
}

TEST(GlRenderer, DrawsTheBoxSceneAndTheUiIntoAScreenshot) {
    std::string error;
    auto window = SdlWindow::create(error);
    SKIP_WITHOUT_DISPLAY(window, error);
    TierForTest high(QualityTier::High);
    auto renderer = GlRenderer::create(error);
    ASSERT_TRUE(renderer) << error;

    BoxScene boxes;
    Object* box = boxes.box;
    const glm::ivec2 size = window->size();
    const RenderInput in = boxes.input(size);
    renderer->render(in);
    window->present();
    // Ground and box into the shadow map, sky, ground, box, one UI batch.
    EXPECT_EQ(renderer->stats().drawCalls, 6);

    const Picture p = shoot(*renderer, "gl_boxes.png");
    ASSERT_EQ(p.w, size.x);
    ASSERT_EQ(p.h, size.y);
    expectBoxScene(p);

    // Move the box along +x, which is the object's and the picture's right.
    box->setPosition({3.5f, 1, 0});
    renderer->render(in);
    window->present();
    const Picture moved = shoot(*renderer, "gl_boxes_moved.png");
    int left = 0, right = 0;
    for (int x = 0; x < moved.w; x += 4) {
        if (!reddish(moved.at(x, moved.h / 2))) continue;
        (x < moved.w / 2 ? left : right)++;
    }
    EXPECT_GT(right, 10);
    EXPECT_EQ(left, 0);
}

// Each tier draws the same scene; the lower ones skip the shadow pass, and a
// software rasteriser never gets samples to pay for.
TEST(GlRenderer, EveryTierDrawsTheSceneAndSpendsWhatItSays) {
    std::string error;
    auto window = SdlWindow::create(error);
    SKIP_WITHOUT_DISPLAY(window, error);
    const std::pair<QualityTier, int> tiers[] = {
        {QualityTier::Low, 4}, {QualityTier::Medium, 6}, {QualityTier::High, 6}};
    std::vector<Picture> shots;
    for (const auto& [tier, drawCalls] : tiers) {
        SCOPED_TRACE(tierName(tier));
        TierForTest pick(tier);
        auto renderer = GlRenderer::create(error);
        ASSERT_TRUE(renderer) << error;
        EXPECT_EQ(renderer->quality().tier, tier);
        const bool software = renderer->driver().find("llvmpipe") != std::string::npos;
        if (software) {
            EXPECT_EQ(renderer->quality().samples, 0);
        }
        BoxScene boxes;
        renderer->render(boxes.input(window->size()));
        window->present();
        // Shadow casters (ground and box) where the tier has shadows, sky, ground, box, UI.
        EXPECT_EQ(renderer->stats().drawCalls, drawCalls);
        shots.push_back(shoot(*renderer, std::string("gl_tier_") + tierName(tier) + ".png"));
        expectBoxScene(shots.back());
    }
    // The low tier's sky, worked out on a coarse grid, keeps the high tier's colours.
    ASSERT_EQ(shots.size(), 3u);
    const Picture &low = shots[0], &high = shots[2];
    for (const glm::ivec2 p : {glm::ivec2(low.w / 2, low.h / 20), glm::ivec2(low.w / 10, low.h / 8),
                               glm::ivec2(low.w * 9 / 10, low.h / 6)}) {
        const glm::ivec3 d = glm::abs(low.at(p.x, p.y) - high.at(p.x, p.y));
        EXPECT_LE(std::max({d.x, d.y, d.z}), 10) << "sky at " << p.x << "," << p.y;
    }
    // Its half-size scene is doubled, not blurred: each 2x2 block away from
    // the UI panel is one colour, box edges included.
    ASSERT_EQ(low.w % 2, 0);
    ASSERT_EQ(low.h % 2, 0);
    int blended = 0;
    for (int y = 0; y < low.h; y += 2)
        for (int x = 0; x < low.w; x += 2) {
            if (x < 240 && y < 140) continue;
            const glm::ivec3 c = low.at(x, y);
            blended += low.at(x + 1, y) != c || low.at(x, y + 1) != c || low.at(x + 1, y + 1) != c;
        }
    EXPECT_EQ(blended, 0) << "blocks whose pixels differ";
}

// A saved program binary is used on the next start; one made by another
// driver or build is quietly compiled again, and one of this key that is
// damaged or that the driver refuses says so. Each is saved over.
TEST(GlRenderer, ProgramCacheUsesGoodBinariesAndRebuildsBadOnes) {
    std::string error;
    auto window = SdlWindow::create(error);
    SKIP_WITHOUT_DISPLAY(window, error);
    GLint formats = 0;
    gl::glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats <= 0) GTEST_SKIP() << "the driver keeps no program binaries";
    const std::string dir = ::testing::TempDir() + "crudehaul-program-cache-" + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    const bool gles = std::string(reinterpret_cast<const char*>(gl::glGetString(GL_VERSION))).rfind("OpenGL ES", 0) == 0;
    const ProgramBinaryKey key = gl::programBinaryKey(gles, gl::ShaderSources::skyVertex, gl::ShaderSources::skyFragment);
    auto build = [&](gl::ProgramSource& from) {
        const GLuint p = gl::buildCachedProgram(gles, gl::ShaderSources::skyVertex, gl::ShaderSources::skyFragment, "sky",
                                                dir, error, &from);
        EXPECT_NE(p, 0u) << error;
        gl::glDeleteProgram(p);
    };
    auto onlyFile = [&] {
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(dir)) files.push_back(e.path());
        EXPECT_EQ(files.size(), 1u);
        return files.empty() ? std::filesystem::path() : files[0];
    };
    auto spoil = [&](const std::function<void(std::string&)>& change) {
        const auto file = onlyFile();
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        change(bytes);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    };
    // The file again for `k`, its binary passed through `change`.
    auto rewrite = [&](std::string& b, const ProgramBinaryKey& k, const std::function<void(std::vector<uint8_t>&)>& change) {
        uint32_t format = 0;
        std::vector<uint8_t> blob;
        std::string why;
        ASSERT_EQ(decodeProgramBinary(b, key, format, blob, why), ProgramBinaryFit::Fits) << why;
        change(blob);
        b = encodeProgramBinary(k, format, blob);
    };
    gl::ProgramSource from{};
    build(from);
    EXPECT_EQ(from, gl::ProgramSource::Compiled);
    build(from);
    EXPECT_EQ(from, gl::ProgramSource::Cache);

    struct Case {
        const char* name;
        std::function<void(std::string&)> change;
        const char* said;  // the line's reason, or nullptr for silence
    };
    const Case cases[] = {
        {"a flipped byte in the binary", [](std::string& b) { b[b.size() - 7] ^= 0x21; }, "checksum"},
        {"cut short", [](std::string& b) { b.resize(b.size() / 2); }, "header says"},
        // The driver's name inside the file, not the file name, decides.
        {"another driver's", [](std::string& b) {
             const size_t at = b.find("llvmpipe");
             if (at != std::string::npos) b.replace(at, 8, "Mali-G78");
             else b[12] ^= 0x01;
         }, nullptr},
        {"another build's", [&](std::string& b) {
             ProgramBinaryKey other = key;
             other.build += " 0123abcd";
             rewrite(b, other, [](std::vector<uint8_t>&) {});
         }, nullptr},
        {"this key's, but not a binary the driver takes", [&](std::string& b) {
             rewrite(b, key, [](std::vector<uint8_t>& blob) { std::fill(blob.begin(), blob.end(), uint8_t(0xa5)); });
         }, "refused by the driver"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spoil(c.change);
        testing::internal::CaptureStderr();
        build(from);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(from, gl::ProgramSource::Rebuilt);
        if (c.said) {
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
            EXPECT_NE(said.find("compiling again"), std::string::npos) << said;
        } else {
            EXPECT_EQ(said, "") << "another key's file is no fault";
        }
        // Saved over with a good one.
        build(from);
        EXPECT_EQ(from, gl::ProgramSource::Cache);
    }
    std::filesystem::remove_all(dir);
}

// What reached the window itself (not the renderer's own copy), top row first.
Picture readWindow(glm::ivec2 size) {
    Picture p;
    p.w = size.x;
    p.h = size.y;
    std::vector<uint8_t> rows(size_t(p.w) * size_t(p.h) * 4);
    gl::glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::glReadPixels(0, 0, p.w, p.h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    p.rgba.resize(rows.size());
    const size_t row = size_t(p.w) * 4;
    for (int y = 0; y < p.h; ++y)
        std::copy_n(rows.begin() + std::ptrdiff_t(size_t(p.h - 1 - y) * row), row,
                    p.rgba.begin() + std::ptrdiff_t(size_t(y) * row));
    return p;
}

// The high tier draws straight into the window, the low one into a smaller
// target stretched over it: both follow the window's size.
TEST(GlRenderer, DrawsAtTheNewSizeAfterTheWindowResizes) {
    const std::pair<QualityTier, int> tiers[] = {{QualityTier::High, 6}, {QualityTier::Low, 4}};
    for (const auto& [tier, drawCalls] : tiers) {
        SCOPED_TRACE(tierName(tier));
        std::string error;
        auto window = SdlWindow::create(error);
        SKIP_WITHOUT_DISPLAY(window, error);
        TierForTest pick(tier);
        auto renderer = GlRenderer::create(error);
        ASSERT_TRUE(renderer) << error;
        BoxScene boxes;
        renderer->render(boxes.input(window->size()));
        window->present();

        // Smaller and of another shape, then larger than the first.
        for (const glm::ivec2 want : {glm::ivec2(640, 480), glm::ivec2(1600, 900)}) {
            SCOPED_TRACE(testing::Message() << want.x << "x" << want.y);
            SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), want.x, want.y);
            InputFrame events;
            window->poll(events);
            const glm::ivec2 size = window->size();
            ASSERT_EQ(size, want);
            // Mesa's software GL gives the window's own framebuffer its new size
            // only after the next swap, as a window manager's resize would.
            renderer->render(boxes.input(size));
            window->present();
            renderer->render(boxes.input(size));
            EXPECT_EQ(renderer->targetError(), "");
            EXPECT_EQ(renderer->stats().drawCalls, drawCalls);
            const Picture onScreen = readWindow(size);
            window->present();
            const Picture shot = shoot(*renderer, "gl_boxes_resized.png");
            ASSERT_EQ(shot.w, size.x);
            ASSERT_EQ(shot.h, size.y);
            expectBoxScene(shot);
            // The whole window shows the new frame, out to the far corner.
            EXPECT_TRUE(reddish(onScreen.at(size.x / 2, size.y / 2))) << "box in the window's middle";
            EXPECT_EQ(onScreen.at(size.x - 1, size.y - 1), shot.at(size.x - 1, size.y - 1)) << "far corner";
            EXPECT_EQ(onScreen.at(120, 70), glm::ivec3(255, 255, 255)) << "panel in the window";
        }
    }
}

// A tier stepped down while the game runs spends what that tier says from
// the next frame on, and the frame still reaches the whole window.
TEST(GlRenderer, ATierSteppedDownWhileRunningDrawsAsThatTierFromTheNextFrame) {
    std::string error;
    auto window = SdlWindow::create(error);
    SKIP_WITHOUT_DISPLAY(window, error);
    TierForTest high(QualityTier::High);
    auto renderer = GlRenderer::create(error);
    ASSERT_TRUE(renderer) << error;
    BoxScene boxes;
    const glm::ivec2 size = window->size();
    renderer->render(boxes.input(size));
    window->present();
    const Picture before = shoot(*renderer, "gl_step_high.png");

    // Shadows at medium, none and a smaller scene at low.
    const std::pair<QualityTier, int> steps[] = {{QualityTier::Medium, 6}, {QualityTier::Low, 4}};
    for (const auto& [tier, drawCalls] : steps) {
        SCOPED_TRACE(tierName(tier));
        ASSERT_TRUE(renderer->setTier(tier));
        EXPECT_EQ(renderer->tier(), tier);
        EXPECT_EQ(renderer->quality().shadowSize, qualityFor(tier, GpuKind::Desktop).shadowSize);
        renderer->render(boxes.input(size));
        EXPECT_EQ(renderer->targetError(), "");
        EXPECT_EQ(renderer->stats().drawCalls, drawCalls);
        const Picture onScreen = readWindow(size);
        window->present();
        EXPECT_TRUE(reddish(onScreen.at(size.x / 2, size.y / 2))) << "box in the window's middle";
        EXPECT_EQ(onScreen.at(120, 70), glm::ivec3(255, 255, 255)) << "panel in the window";
        const Picture p = shoot(*renderer, std::string("gl_step_") + tierName(tier) + ".png");
        expectBoxScene(p);
        // The same sky as before the step.
        const glm::ivec3 d = glm::abs(p.at(p.w / 2, p.h / 20) - before.at(p.w / 2, p.h / 20));
        EXPECT_LE(std::max({d.x, d.y, d.z}), 10);
    }
}

TEST(GlRenderer, ASizeTheDriverCannotMakeDrawsNothingAndSaysWhy) {
    std::string error;
    auto window = SdlWindow::create(error);
    SKIP_WITHOUT_DISPLAY(window, error);
    auto renderer = GlRenderer::create(error);
    ASSERT_TRUE(renderer) << error;
    BoxScene boxes;
    GLint largest = 0;
    gl::glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    ASSERT_GT(largest, 0);

    const std::string tooWide = std::to_string(largest + 1) + "x64";
    testing::internal::CaptureStderr();
    renderer->render(boxes.input({largest + 1, 64}));
    renderer->render(boxes.input({largest + 1, 64}));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_THAT(renderer->targetError(), testing::HasSubstr(tooWide + " frame target"));
    EXPECT_EQ(renderer->stats().drawCalls, 0) << "nothing drawn into the broken target";
    EXPECT_EQ(said, "crudehaul: " + renderer->targetError() + "\n") << "said once, on one line";
    EXPECT_FALSE(renderer->screenshot(::testing::TempDir() + "gl_none.png", error));
    EXPECT_THAT(error, testing::HasSubstr(tooWide));

    // The next size that works draws again.
    renderer->render(boxes.input({640, 360}));
    EXPECT_EQ(renderer->targetError(), "");
    const Picture p = shoot(*renderer, "gl_boxes_after_error.png");
    ASSERT_EQ(p.w, 640);
    ASSERT_EQ(p.h, 360);
    expectBoxScene(p);
}

// Vertices reach the GPU packed (normals as shorts, colours as bytes): blue
// ground coloured per vertex looks as blue as a plane of the same blue given
// as the object's colour, and a low sun lights both less than one overhead.
TEST(GlRenderer, PackedVerticesKeepTheirColoursAndTheirLight) {
    std::string error;
    auto window = SdlWindow::create(error);
    SKIP_WITHOUT_DISPLAY(window, error);
    TierForTest high(QualityTier::High);
    auto renderer = GlRenderer::create(error);
    ASSERT_TRUE(renderer) << error;
    Scene scene{"Blue"};
    auto* ground = scene.addRoot(std::make_unique<Object>("Ground"))->add<Terrain>();
    ground->amplitude = 0;
    ground->rimHeight = 0;
    ground->size = {200, 200};
    ground->resolution = 8;
    const vec4 blue{0.1f, 0.3f, 0.9f, 1.0f};
    ground->lowColor = ground->grassColor = ground->highColor = ground->rockColor = blue;
    // Over the half of the ground on one side of the view.
    Object* half = scene.addRoot(std::make_unique<Object>("Half"));
    half->setPosition({-50, 0.05f, 0});
    auto* plane = half->add<MeshRenderer>();
    plane->mesh = "plane";
    plane->size = {100, 1, 200};
    Object* cam = scene.addRoot(std::make_unique<Object>("Camera"));
    cam->setPosition({0, 20, 0});
    cam->setRotation(lookRotation(vec3(0, -1, 0.001f)));
    cam->add<Camera>();
    Object* sun = scene.addRoot(std::make_unique<Object>("Sun"));
    sun->add<Light>();
    scene.addRoot(std::make_unique<Object>("Look"))->add<SceneLook>();
    std::vector<Object*> roots;
    for (auto& r : scene.roots()) roots.push_back(r.get());
    UIDrawList ui;
    RenderInput in;
    in.roots = &roots;
    in.ui = &ui;
    in.size = window->size();
    auto shot = [&](float sunPitch, vec4 planeColor) {
        sun->setLocalEulerAngles({sunPitch, 0, 0});
        plane->color = planeColor;
        renderer->render(in);
        window->present();
        const Picture p = shoot(*renderer, "gl_blue_ground.png");
        return std::make_pair(p.at(p.w / 4, p.h / 2), p.at(3 * p.w / 4, p.h / 2));
    };
    // Which side is the plane's: the one that turns red.
    const auto [leftRed, rightRed] = shot(90, {0.9f, 0.1f, 0.1f, 1});
    ASSERT_NE(reddish(leftRed), reddish(rightRed)) << "the plane covers one side";
    const bool planeLeft = reddish(leftRed);
    for (const float pitch : {90.0f, 12.0f}) {
        SCOPED_TRACE(testing::Message() << "sun at " << pitch << " degrees");
        const auto [l, r] = shot(pitch, blue);
        const glm::ivec3 byVertex = planeLeft ? r : l, byObject = planeLeft ? l : r;
        EXPECT_GT(byVertex.b, byVertex.g + 20) << "blue as authored, not washed out";
        // The ground's own colour varies by a few percent from face to face.
        EXPECT_NEAR(byVertex.b, byObject.b, byObject.b * 0.15 + 4);
        EXPECT_NEAR(byVertex.g, byObject.g, byObject.g * 0.15 + 4);
    }
    EXPECT_LT(shot(12, blue).first.b, shot(90, blue).first.b - 15) << "a low sun lights flat ground less";
}

}  // namespace

namespace {

// A border under an opaque panel: the panel covers its middle, the border
// shows round the edge and in the corners the panel's rounding leaves open.
TEST(GlRenderer, ABorderUnderAnOpaquePanelShowsAllRoundIt) {
    std::string error;
    auto window = SdlWindow::create(error);
    SKIP_WITHOUT_DISPLAY(window, error);
    auto renderer = GlRenderer::create(error);
    ASSERT_TRUE(renderer) << error;
    UIDrawList ui;
    UIQuad border;
    border.min = {100, 100};
    border.max = {300, 200};
    border.color = {1, 0, 0, 0.5f};
    border.cornerRadius = 21;
    UIQuad panel = border;
    panel.min = {103, 103};
    panel.max = {297, 197};
    panel.color = {0, 0, 1, 1};
    panel.cornerRadius = 18;
    ui.quads = {border, panel};
    RenderInput in;
    in.ui = &ui;
    in.size = window->size();
    renderer->render(in);
    window->present();
    const Picture p = shoot(*renderer, "gl_border.png");
    auto halfRed = [](glm::ivec3 c) { return c.r > 110 && c.r < 160 && c.b < 60; };
    EXPECT_EQ(p.at(200, 150), glm::ivec3(0, 0, 255)) << "the panel's middle";
    EXPECT_EQ(p.at(200, 180), glm::ivec3(0, 0, 255)) << "the panel low down";
    for (const glm::ivec2 at : {glm::ivec2(101, 150), glm::ivec2(200, 101), glm::ivec2(298, 150), glm::ivec2(200, 198),
                                glm::ivec2(106, 106), glm::ivec2(293, 193)})
        EXPECT_TRUE(halfRed(p.at(at.x, at.y))) << "border at " << at.x << "," << at.y;
}

// Font pages hold one byte a texel: it is the alpha, and the colour is the
// text's own.
TEST(GlRenderer, ACoveragePageDrawsInTheQuadsColourWithItsBytesAsAlpha) {
    std::string error;
    auto window = SdlWindow::create(error);
    SKIP_WITHOUT_DISPLAY(window, error);
    auto renderer = GlRenderer::create(error);
    ASSERT_TRUE(renderer) << error;
    TextureCache& cache = TextureCache::instance();
    const uint32_t page = cache.create("@test/coverage", 4, 1, true);
    cache.edit(page)->pixels = {255, 255, 128, 0};
    cache.touch(page);
    UIDrawList ui;
    UIQuad text;
    text.min = {100, 100};
    text.max = {180, 120};  // 20 px a texel
    text.color = {1, 0.5f, 0, 1};
    text.texture = page;
    ui.quads = {text};
    RenderInput in;
    in.ui = &ui;
    in.size = window->size();
    renderer->render(in);
    window->present();
    const Picture p = shoot(*renderer, "gl_coverage.png");
    const glm::ivec3 back = p.at(50, 50);
    EXPECT_EQ(p.at(110, 110), glm::ivec3(255, 128, 0)) << "full coverage: the text's colour";
    EXPECT_EQ(p.at(130, 110), glm::ivec3(255, 128, 0));
    EXPECT_EQ(p.at(170, 110), back) << "no coverage: what was under it";
    const glm::ivec3 half = p.at(150, 110);
    for (int c = 0; c < 3; ++c) {
        const int want = (glm::ivec3(255, 128, 0)[c] + back[c]) / 2;
        EXPECT_NEAR(half[c], want, 4) << "half coverage, channel " << c;
    }
}

}  // namespace
