// What build() hands the renderer: which elements draw, in which order, how.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/ui/TextureCache.h"
#include "core/ui/UISystem.h"
#include "UITestScene.h"

using namespace ch;
using namespace ch::uitest;

namespace {

const Place kBox{{0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 100}};

TEST(UIDraw, BackToFrontOnlyWhatIsShown) {
    UIScene ui;
    UISystem sys;
    sys.setScreenSize({1280, 720});
    Object* panel = element(*ui.canvas, "Panel", kBox);
    image(*panel, vec4(1, 0, 0, 1));
    Object* child = element(*panel, "Child", kBox);
    image(*child, vec4(0, 1, 0, 1));
    Object* hidden = element(*ui.canvas, "Hidden", kBox);
    image(*hidden, vec4(9, 9, 9, 1));
    hidden->setActive(false);
    Object* noImage = element(*ui.canvas, "Off", kBox);
    image(*noImage, vec4(8, 8, 8, 1))->setEnabled(false);
    image(*element(*noImage, "StillShown", kBox), vec4(0, 0, 1, 1));  // its own image is on
    image(*element(*ui.canvas, "Invisible", kBox), vec4(1, 1, 1, 0));
    Object* top = ui.addCanvas("Popup", 3);
    image(*element(*top, "Popup", kBox), vec4(1, 1, 0, 1));
    Object* bottom = ui.addCanvas("Backdrop", -3);
    image(*element(*bottom, "Backdrop", kBox), vec4(0, 1, 1, 1));

    UIDrawList list;
    sys.build(list, ui.roots());
    std::vector<vec4> colors;
    for (const UIQuad& q : list.quads) colors.push_back(q.color);
    const std::vector<vec4> expected{{0, 1, 1, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    EXPECT_EQ(colors, expected);
    EXPECT_EQ(list.quads[2].min, vec2(20, 20)) << "child placed inside its panel";
}

TEST(UIDraw, NestedCanvasDrawsOnceInItsOwnTurn) {
    // A popup canvas kept inside the HUD's tree still draws above all of the HUD.
    UIScene ui;
    UISystem sys;
    Object* popup = ui.canvas->createChild("Popup");
    popup->add<Canvas>()->order = 4;
    image(*element(*popup, "Dialog", kBox), vec4(1, 0, 0, 1));
    Object* later = element(*ui.canvas, "Later", kBox);
    image(*later, vec4(0, 0, 1, 1));
    UIDrawList list;
    sys.build(list, ui.roots());
    ASSERT_EQ(list.quads.size(), 2u);
    EXPECT_EQ(list.quads[0].color, vec4(0, 0, 1, 1));
    EXPECT_EQ(list.quads[1].color, vec4(1, 0, 0, 1));
    EXPECT_EQ(sys.hitTest(vec2(50, 50), ui.roots())->name(), "Dialog");
}

TEST(UIDraw, OnlyCanvasesUnderTheGivenRootsDraw) {
    UIScene ui, other;
    UISystem sys;
    image(*element(*ui.canvas, "A", kBox));
    image(*element(*other.canvas, "B", kBox));
    UIDrawList list;
    sys.build(list, ui.roots());
    EXPECT_EQ(list.quads.size(), 1u);
}

TEST(UIDraw, RoundedOutlinedRotatedAndFilledImages) {
    UIScene ui;
    UISystem sys;
    sys.setScreenSize({2560, 1440});  // scale 2
    Object* o = element(*ui.canvas, "Button", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 60}});
    UIImage* img = image(*o, vec4(0.2f, 0.4f, 0.8f, 1));
    img->cornerRadius = 12;
    img->outlineWidth = 3;
    img->outlineColor = vec4(1, 1, 1, 1);
    UIDrawList list;
    sys.build(list, ui.roots());
    ASSERT_EQ(list.quads.size(), 2u);
    const UIQuad& outline = list.quads[0];
    const UIQuad& fill = list.quads[1];
    EXPECT_EQ(fill.min, vec2(200, 200));
    EXPECT_EQ(fill.max, vec2(600, 320));
    EXPECT_FLOAT_EQ(fill.cornerRadius, 24);
    EXPECT_EQ(outline.min, vec2(194, 194));
    EXPECT_EQ(outline.max, vec2(606, 326));
    EXPECT_FLOAT_EQ(outline.cornerRadius, 30);
    EXPECT_EQ(outline.color, vec4(1));

    img->outlineWidth = 0;
    img->fillAmount = 0.25f;
    o->get<UIRect>()->rotation = 90;
    list.clear();
    sys.build(list, ui.roots());
    ASSERT_EQ(list.quads.size(), 1u);
    EXPECT_FLOAT_EQ(list.quads[0].max.x, 300);
    EXPECT_FLOAT_EQ(list.quads[0].uvMax.x, 0.25f);
    EXPECT_NEAR(list.quads[0].rotation, 3.14159265f / 2, 1e-5f);
}

// A 2 x 1 PNG: opaque red, then half-transparent blue.
const unsigned char kPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4, 0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00,
    0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x42, 0x0d, 0x00, 0x0f, 0x7a, 0x03,
    0x7e, 0x77, 0xe9, 0x7f, 0x97, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

TEST(UIDraw, TexturesLoadFromContentAndKeepTheirAspect) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / "crudehaul-ui-textures";
    fs::create_directories(dir / "textures");
    std::ofstream(dir / "textures" / "strip.png", std::ios::binary).write(reinterpret_cast<const char*>(kPng), sizeof kPng);
    std::ofstream(dir / "textures" / "broken.png") << "not a picture";
    TextureCache& cache = TextureCache::instance();
    cache.setContentDir(dir.string());

    UIScene ui;
    UISystem sys;
    Object* o = element(*ui.canvas, "Icon", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100}});
    UIImage* img = image(*o);
    img->texture = "strip.png";
    img->preserveAspect = true;
    UIDrawList list;
    sys.build(list, ui.roots());
    ASSERT_EQ(list.quads.size(), 1u);
    const uint32_t h = list.quads[0].texture;
    const Texture* t = cache.get(h);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 2);
    EXPECT_EQ(t->height, 1);
    EXPECT_EQ(t->pixels, (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 128})) << "top row first, straight alpha";
    EXPECT_EQ(list.quads[0].min, vec2(0, 25));
    EXPECT_EQ(list.quads[0].max, vec2(100, 75));
    EXPECT_EQ(cache.load("strip.png"), h) << "decoded once";

    const uint64_t before = cache.version();
    img->texture = "broken.png";
    list.clear();
    testing::internal::CaptureStderr();
    sys.build(list, ui.roots());
    sys.build(list, ui.roots());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("broken.png"), std::string::npos);
    EXPECT_EQ(err.find("broken.png"), err.rfind("broken.png")) << "said once";
    ASSERT_EQ(list.quads.size(), 2u);
    EXPECT_EQ(list.quads[0].texture, 0u) << "an unreadable picture draws as plain colour";
    EXPECT_EQ(cache.version(), before);

    cache.setContentDir("");
    fs::remove_all(dir);
}

// Once the renderer holds a picture its pixels go; a later renderer (a new
// window) gets them read again. What create() made is edited in place and stays.
TEST(UIDraw, AnUploadedPictureLetsGoOfItsPixelsAndReadsThemAgainWhenAsked) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / "crudehaul-ui-release";
    fs::create_directories(dir / "textures");
    std::ofstream(dir / "textures" / "strip.png", std::ios::binary).write(reinterpret_cast<const char*>(kPng), sizeof kPng);
    TextureCache& cache = TextureCache::instance();
    cache.setContentDir(dir.string());
    const uint32_t h = cache.load("strip.png");
    ASSERT_NE(h, 0u);
    const std::vector<uint8_t> decoded = cache.get(h)->pixels;
    const uint64_t version = cache.get(h)->version;
    cache.release(h);
    EXPECT_TRUE(cache.get(h)->pixels.empty());
    EXPECT_EQ(cache.get(h)->width, 2) << "the size stays for layout";
    ASSERT_NE(cache.pixels(h), nullptr);
    EXPECT_EQ(cache.pixels(h)->pixels, decoded);
    EXPECT_EQ(cache.get(h)->version, version) << "the same picture: nothing to upload again";

    const uint32_t page = cache.create("@test/page", 2, 2, true);
    cache.edit(page)->pixels = {1, 2, 3, 4};
    cache.release(page);
    EXPECT_EQ(cache.get(page)->pixels, (std::vector<uint8_t>{1, 2, 3, 4}));

    cache.release(h);
    fs::remove_all(dir);
    EXPECT_EQ(cache.pixels(h), nullptr) << "its file is gone";
    cache.setContentDir("");
}

}  // namespace
