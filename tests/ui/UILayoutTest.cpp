// Anchored layout from the 1280 x 720 reference canvas to real screens.
#include <gtest/gtest.h>

#include "core/ui/UISystem.h"
#include "UITestScene.h"

using namespace ch;
using namespace ch::uitest;

namespace {

struct ScreenCase {
    const char* name;
    glm::ivec2 size;
    float scale;  // expected screen pixels per reference pixel
};

const ScreenCase kScreens[] = {
    {"16:9", {1280, 720}, 1.0f},
    {"16:9 large", {1920, 1080}, 1.5f},
    {"4:3", {1024, 768}, 0.8f},
    {"20:9", {2400, 1080}, 1.5f},
};

void expectRect(const ScreenRect& r, vec2 min, vec2 max, const char* what) {
    EXPECT_NEAR(r.min.x, min.x, 0.01f) << what;
    EXPECT_NEAR(r.min.y, min.y, 0.01f) << what;
    EXPECT_NEAR(r.max.x, max.x, 0.01f) << what;
    EXPECT_NEAR(r.max.y, max.y, 0.01f) << what;
}

class UILayout : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(UILayout, AnchorsHugScreenEdgesAndStretchFills) {
    const ScreenCase sc = GetParam();
    const vec2 w(sc.size);
    const float s = sc.scale;
    UIScene ui;
    UISystem sys;
    sys.setScreenSize(sc.size);
    EXPECT_FLOAT_EQ(sys.scale(), s);

    Object& c = *ui.canvas;
    Object* tl = element(c, "TL", {{0, 0}, {0, 0}, {0, 0}, {20, 20}, {100, 50}});
    Object* tr = element(c, "TR", {{1, 0}, {1, 0}, {1, 0}, {-20, 20}, {100, 50}});
    Object* bl = element(c, "BL", {{0, 1}, {0, 1}, {0, 1}, {20, -20}, {100, 50}});
    Object* br = element(c, "BR", {{1, 1}, {1, 1}, {1, 1}, {-20, -20}, {100, 50}});
    Object* fill = element(c, "Fill", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    Object* inset = element(c, "Inset", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}});
    Object* bar = element(c, "BottomBar", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}});
    Object* mid = element(c, "Middle", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, -10}, {200, 100}});
    Object* ref = element(c, "Reference", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1280, 720}});
    // A child pinned to its panel's top-left corner, inside a panel pinned to the right edge.
    Object* panel = element(c, "Panel", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {400, 300}});
    Object* inner = element(*panel, "Inner", {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 40}});

    expectRect(*sys.screenRect(*tl), {20 * s, 20 * s}, {120 * s, 70 * s}, "top-left");
    expectRect(*sys.screenRect(*tr), {w.x - 120 * s, 20 * s}, {w.x - 20 * s, 70 * s}, "top-right");
    expectRect(*sys.screenRect(*bl), {20 * s, w.y - 70 * s}, {120 * s, w.y - 20 * s}, "bottom-left");
    expectRect(*sys.screenRect(*br), {w.x - 120 * s, w.y - 70 * s}, {w.x - 20 * s, w.y - 20 * s}, "bottom-right");
    expectRect(*sys.screenRect(*fill), {0, 0}, w, "stretch");
    expectRect(*sys.screenRect(*inset), {20 * s, 20 * s}, w - vec2(20 * s), "stretch with margins");
    expectRect(*sys.screenRect(*bar), {0, w.y - 80 * s}, w, "bottom bar");
    const vec2 midCenter = w * 0.5f + vec2(30, -10) * s;
    expectRect(*sys.screenRect(*mid), midCenter - vec2(100, 50) * s, midCenter + vec2(100, 50) * s, "middle");
    const vec2 panelMin(w.x - 400 * s, w.y * 0.5f - 150 * s);
    expectRect(*sys.screenRect(*inner), panelMin + vec2(10 * s), panelMin + vec2(60 * s, 50 * s), "nested");
    EXPECT_EQ(*sys.screenCenter(*inner), sys.screenRect(*inner)->center());

    // The reference canvas fits the screen and fills it along one axis.
    const ScreenRect r = *sys.screenRect(*ref);
    EXPECT_GE(r.min.x, -0.01f);
    EXPECT_GE(r.min.y, -0.01f);
    EXPECT_LE(r.max.x, w.x + 0.01f);
    EXPECT_LE(r.max.y, w.y + 0.01f);
    EXPECT_TRUE(std::abs(r.size().x - w.x) < 0.01f || std::abs(r.size().y - w.y) < 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Screens, UILayout, ::testing::ValuesIn(kScreens),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(UILayoutScale, ObjectScaleGrowsElementAndChildrenAboutPivot) {
    UIScene ui;
    UISystem sys;
    sys.setScreenSize({1280, 720});
    Object* panel = element(*ui.canvas, "Panel", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100}});
    Object* child = element(*panel, "Child", {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {20, 20}});
    panel->setLocalScale(vec3(2, 2, 1));
    expectRect(*sys.screenRect(*panel), {100, 100}, {500, 300}, "scaled panel");
    expectRect(*sys.screenRect(*child), {460, 260}, {500, 300}, "child of scaled panel");
}

TEST(UILayoutScale, ObjectsOutsideACanvasHaveNoScreenRect) {
    Scene scene("NoCanvas");
    Object* loose = scene.addRoot(std::make_unique<Object>("Loose"));
    loose->add<UIRect>();
    UISystem sys;
    EXPECT_FALSE(sys.screenRect(*loose).has_value());
}

}  // namespace
