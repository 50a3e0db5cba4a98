// Layouts hold from 4:3 to 20:9. The menus: every button on screen, none over
// another, none under a top banner or the bonus card. Every scene: everything
// the player can touch, in whatever state the scene can put it, on screen,
// thumb-sized and clear of the banner slots that scene can show.
#include <gtest/gtest.h>

#include <functional>

#include "engine/EngineHarness.h"
#include "core/ads/AdArt.h"
#include "core/ads/BannerOverlay.h"
#include "core/ui/HoldControl.h"
#include "core/ui/UIButton.h"
#include "core/ui/UISystem.h"

namespace ch {
namespace {

bool overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

void walk(Object& o, const std::function<void(Object&)>& fn) {
    fn(o);
    for (auto& c : o.children()) walk(*c, fn);
}

struct Layout {
    const char* scene;
    glm::ivec2 screen;
};

class MenuLayout : public ::testing::TestWithParam<Layout> {};

TEST_P(MenuLayout, ButtonsStayClearOfEachOtherTheBannersAndTheBonusCard) {
    const Layout l = GetParam();
    PrefStore prefs;
    EngineConfig c;
    c.contentDir = test::gameContent();
    c.bootScene = l.scene;
    c.headless = c.simulatedClock = true;
    Engine e(c, prefs, std::make_unique<HeadlessWindow>(l.screen), std::make_unique<HeadlessRenderer>());
    e.start();
    e.frame(1.0 / 60);
    UISystem& ui = e.ui();
    const ScreenRect screen{vec2(0), vec2(l.screen)};
    std::vector<std::pair<std::string, ScreenRect>> buttons;
    std::optional<ScreenRect> bonus;
    for (Object* root : e.allRoots())
        walk(*root, [&](Object& o) {
            if (!o.activeInHierarchy()) return;
            if (o.get<UIButton>()) buttons.emplace_back(o.path(), *ui.screenRect(o));
            if (o.getByClass("Credit")) bonus = ui.screenRect(o);
        });
    ASSERT_GE(buttons.size(), 3u);
    const ScreenRect banners[] = {ads::bannerRect(BannerSlot::TopLeft, l.screen),
                                  ads::bannerRect(BannerSlot::TopRight, l.screen)};
    for (size_t i = 0; i < buttons.size(); ++i) {
        const auto& [name, r] = buttons[i];
        SCOPED_TRACE(name);
        EXPECT_TRUE(r.min.x >= screen.min.x && r.min.y >= screen.min.y && r.max.x <= screen.max.x &&
                    r.max.y <= screen.max.y);
        for (const ScreenRect& b : banners) EXPECT_FALSE(overlap(r, b)) << "under a banner";
        const bool onBonus = name.find("Bonus/") != std::string::npos;
        if (bonus && !onBonus) { EXPECT_FALSE(overlap(r, *bonus)) << "under the bonus card"; }
        // The mode-2 lock stands over its entry on purpose (checked on its own).
        for (size_t j = i + 1; j < buttons.size(); ++j)
            if (!buttons[j].first.ends_with("/Lock2Mode")) { EXPECT_FALSE(overlap(r, buttons[j].second)) << "over " << buttons[j].first; }
        // Thumb-sized: at least 44 dp either way.
        EXPECT_GE(std::min(r.size().x, r.size().y), 44 * ads::adDp(l.screen) - 0.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, MenuLayout,
    ::testing::Values(Layout{"MainMenu", {1024, 768}}, Layout{"MainMenu", {1280, 720}},
                      Layout{"MainMenu", {1440, 720}}, Layout{"MainMenu", {1600, 720}},
                      Layout{"MainMenu", {2400, 1080}}, Layout{"SelectMode", {1024, 768}},
                      Layout{"SelectMode", {1280, 720}}, Layout{"SelectMode", {1440, 720}},
                      Layout{"SelectMode", {1600, 720}}, Layout{"SelectMode", {2400, 1080}}),
    [](const auto& info) {
        return std::string(info.param.scene) + "_" + std::to_string(info.param.screen.x) + "x" +
               std::to_string(info.param.screen.y);
    });

// Where a scene's touchables must stay clear of: the two top banners shown
// in menus and on the end panels, and, where a level is driven, the
// full-width banner shown while driving.
struct SceneCase {
    const char* scene;
    bool drives;           // the full-width banner can show over it
    const char* content;   // nullptr: the game's content
};

constexpr SceneCase kScenes[] = {
    {"Boot", false, nullptr},        {"MainMenu", false, nullptr},   {"Garage", false, nullptr},
    {"SelectMode", false, nullptr},  {"Environment", true, nullptr}, {"Environment2", true, nullptr},
    {"TestTrack", true, nullptr},
    // The level HUD and panels as a mode scene instances them.
    {"Environment", true, "fixtures/ui"},
};

constexpr glm::ivec2 kScreens[] = {{1024, 768}, {1280, 720}, {1440, 720}, {1600, 720}, {2400, 1080}};

class SceneLayout : public ::testing::TestWithParam<std::tuple<SceneCase, glm::ivec2>> {};

TEST_P(SceneLayout, EveryTouchableInEveryStateIsOnScreenThumbSizedAndClearOfTheBanners) {
    const auto [sc, size] = GetParam();
    PrefStore prefs;
    EngineConfig c;
    c.contentDir = sc.content ? std::string(CRUDEHAUL_TEST_DIR) + "/" + sc.content : test::gameContent();
    c.bootScene = sc.scene;
    c.headless = c.simulatedClock = true;
    Engine e(c, prefs, std::make_unique<HeadlessWindow>(size), std::make_unique<HeadlessRenderer>());
    e.start();
    e.frame(1.0 / 60);
    UISystem& ui = e.ui();
    std::vector<ScreenRect> banners{ads::bannerRect(BannerSlot::TopLeft, size),
                                    ads::bannerRect(BannerSlot::TopRight, size)};
    if (sc.drives) banners.push_back(ads::bannerRect(BannerSlot::Smart, size));
    const float thumb = 44 * ads::adDp(size) - 0.5f;
    int touchables = 0;
    // Switched off or not: each panel and control is laid out where it will show.
    for (Object* root : e.allRoots())
        walk(*root, [&](Object& o) {
            const bool touch = (o.get<UIButton>() && o.get<UIButton>()->enabled()) ||
                               (o.get<HoldControl>() && o.get<HoldControl>()->enabled());
            if (!touch) return;
            const std::optional<ScreenRect> r = ui.screenRect(o);
            if (!r) return;  // not on a canvas
            ++touchables;
            SCOPED_TRACE(o.path());
            EXPECT_TRUE(r->min.x >= -0.5f && r->min.y >= -0.5f && r->max.x <= size.x + 0.5f && r->max.y <= size.y + 0.5f)
                << "off screen";
            for (const ScreenRect& b : banners) EXPECT_FALSE(overlap(*r, b)) << "under a banner slot";
            EXPECT_GE(std::min(r->size().x, r->size().y), thumb) << "smaller than a thumb";
        });
    if (std::string(sc.scene) != "Boot") { EXPECT_GT(touchables, 0); }
}

INSTANTIATE_TEST_SUITE_P(Screens, SceneLayout, ::testing::Combine(::testing::ValuesIn(kScenes), ::testing::ValuesIn(kScreens)),
                         [](const auto& info) {
                             const SceneCase& sc = std::get<0>(info.param);
                             const glm::ivec2 size = std::get<1>(info.param);
                             return std::string(sc.content ? "Fixture" : "") + sc.scene + "_" + std::to_string(size.x) +
                                    "x" + std::to_string(size.y);
                         });

}  // namespace
}  // namespace ch
