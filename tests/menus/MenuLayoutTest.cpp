// The menus hold from 16:9 to 20:9: every button on screen, none over
// another, none under a top banner or the bonus card.
#include <gtest/gtest.h>

#include <functional>

#include "engine/EngineHarness.h"
#include "platform/ads/AdArt.h"
#include "platform/ads/BannerOverlay.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UISystem.h"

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
        if (bonus && !onBonus) EXPECT_FALSE(overlap(r, *bonus)) << "under the bonus card";
        // The mode-2 lock stands over its entry on purpose (checked on its own).
        for (size_t j = i + 1; j < buttons.size(); ++j)
            if (!buttons[j].first.ends_with("/Lock2Mode")) EXPECT_FALSE(overlap(r, buttons[j].second)) << "over " << buttons[j].first;
        // Thumb-sized: at least 44 dp either way.
        EXPECT_GE(std::min(r.size().x, r.size().y), 44 * ads::adDp(l.screen) - 0.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, MenuLayout,
    ::testing::Values(Layout{"MainMenu", {1280, 720}}, Layout{"MainMenu", {1440, 720}},
                      Layout{"MainMenu", {1600, 720}}, Layout{"MainMenu", {2400, 1080}},
                      Layout{"SelectMode", {1280, 720}}, Layout{"SelectMode", {1600, 720}},
                      Layout{"SelectMode", {2400, 1080}}),
    [](const auto& info) {
        return std::string(info.param.scene) + "_" + std::to_string(info.param.screen.x) + "x" +
               std::to_string(info.param.screen.y);
    });

}  // namespace
}  // namespace ch
