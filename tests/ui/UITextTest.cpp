// Text measuring, alignment and glyphs baked at the size they are drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "core/ui/Fonts.h"
#include "core/ui/TextureCache.h"
#include "core/ui/UISystem.h"
#include "UITestScene.h"

using namespace ch;
using namespace ch::uitest;

namespace {

UIText* makeText(Object& o, const std::string& s, float size) {
    auto* t = o.add<UIText>();
    t->text = s;
    t->fontSize = size;
    return t;
}

TEST(UITextMeasure, LinesWidthsAndSizes) {
    ASSERT_TRUE(Fonts::get().available(false));
    ASSERT_TRUE(Fonts::get().available(true));
    UIScene ui;
    Object* o = element(*ui.canvas, "Label", {});
    UIText* t = makeText(*o, "Hello", 28);
    const vec2 hello = t->measure();
    EXPECT_GT(hello.x, 28.0f);
    EXPECT_LT(hello.x, 5 * 28.0f);
    const float line = Fonts::get().lineHeight(28, false);
    EXPECT_NEAR(hello.y, line, 0.01f);
    EXPECT_GT(line, 28.0f) << "a line is taller than the em";

    t->fontSize = 56;
    EXPECT_NEAR(t->measure().x, 2 * hello.x, 0.01f * hello.x) << "widths scale with the size";
    t->fontSize = 28;
    t->text = "World";
    const float world = t->measure().x;
    t->text = "Hello\nWorld";
    EXPECT_NEAR(t->measure().x, std::max(hello.x, world), 0.01f);
    EXPECT_NEAR(t->measure().y, 2 * line, 0.01f);
    t->text = "Hello\n";
    EXPECT_NEAR(t->measure().y, 2 * line, 0.01f) << "a trailing break starts an empty line";
    t->text = "Hello";
    t->bold = true;
    EXPECT_GT(t->measure().x, hello.x) << "bold is wider";
    t->text = "";
    EXPECT_EQ(t->measure(), vec2(0.0f));
    t->text = "Ünïcødé €";
    t->bold = false;
    EXPECT_GT(t->measure().x, 0.0f);
}

TEST(UITextMeasure, WrapKeepsLinesInsideTheWidth) {
    UIScene ui;
    UISystem sys;
    Object* o = element(*ui.canvas, "Notice", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 200}});
    UIText* t = makeText(*o, "Reach the finish before the timer runs out and keep the tanker upright", 28);
    const float line = Fonts::get().lineHeight(28, false);
    EXPECT_GT(t->measure().x, 300.0f);
    t->wrap = true;
    const vec2 wrapped = sys.measureText(*t);
    EXPECT_LE(wrapped.x, 300.0f);
    EXPECT_GE(wrapped.y, 3 * line - 0.01f);
    EXPECT_NEAR(std::fmod(wrapped.y, line), 0.0f, 0.01f);
    t->text = "Supercalifragilisticexpialidocious";
    EXPECT_LE(t->measure(150).x, 150.0f) << "a word longer than the line breaks inside";
    EXPECT_GE(t->measure(150).y, 2 * line - 0.01f);
}

std::vector<UIQuad> glyphsOf(UISystem& sys, UIScene& ui) {
    UIDrawList list;
    sys.build(list, ui.roots());
    std::vector<UIQuad> out;
    for (const UIQuad& q : list.quads)
        if (q.texture) out.push_back(q);
    return out;
}

TEST(UITextGlyphs, BakedOneTexelPerPixelAtEveryScreenSize) {
    UIScene ui;
    UISystem sys;
    Object* o = element(*ui.canvas, "Score", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 80}});
    makeText(*o, "Cash 1250", 32);
    float heightAt1 = 0;
    for (glm::ivec2 screen : {glm::ivec2(1280, 720), glm::ivec2(2560, 1440), glm::ivec2(1024, 768)}) {
        sys.setScreenSize(screen);
        const auto glyphs = glyphsOf(sys, ui);
        ASSERT_EQ(glyphs.size(), 8u) << "every letter and digit, no quad for the space";
        float tallest = 0;
        for (const UIQuad& q : glyphs) {
            const Texture* page = TextureCache::instance().get(q.texture);
            ASSERT_NE(page, nullptr);
            EXPECT_TRUE(page->pixelExact);
            // Whole pixels, and exactly as many texels as pixels: nothing is scaled.
            EXPECT_EQ(q.min, glm::round(q.min));
            EXPECT_EQ(q.max, glm::round(q.max));
            const vec2 texels = (q.uvMax - q.uvMin) * vec2(page->width, page->height);
            EXPECT_NEAR(texels.x, q.max.x - q.min.x, 1e-3f);
            EXPECT_NEAR(texels.y, q.max.y - q.min.y, 1e-3f);
            tallest = std::max(tallest, q.max.y - q.min.y);
        }
        if (screen.x == 1280) heightAt1 = tallest;
        if (screen.x == 2560) {
            EXPECT_NEAR(tallest, 2 * heightAt1, 2.0f) << "baked twice as large, not stretched";
        }
    }
}

TEST(UITextGlyphs, AlignmentInsideTheRect) {
    UIScene ui;
    UISystem sys;
    sys.setScreenSize({1280, 720});
    Object* o = element(*ui.canvas, "Line", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {600, 200}});
    UIText* t = makeText(*o, "Level 10", 40);
    struct Case {
        const char* align;
        const char* valign;
    };
    for (Case c : {Case{"left", "top"}, Case{"center", "middle"}, Case{"right", "bottom"}}) {
        t->align = c.align;
        t->valign = c.valign;
        const auto glyphs = glyphsOf(sys, ui);
        ASSERT_FALSE(glyphs.empty());
        vec2 lo(1e9f), hi(-1e9f);
        for (const UIQuad& q : glyphs) {
            lo = glm::min(lo, q.min);
            hi = glm::max(hi, q.max);
        }
        const std::string a = c.align;
        SCOPED_TRACE(a);
        if (a == "left") {
            EXPECT_NEAR(lo.x, 100, 6);
            EXPECT_GE(lo.y, 100);
            EXPECT_LT(lo.y, 100 + 20);
        } else if (a == "center") {
            EXPECT_NEAR((lo.x + hi.x) / 2, 400, 3);
            EXPECT_NEAR((lo.y + hi.y) / 2, 200, 8);
        } else {
            EXPECT_NEAR(hi.x, 700, 6);
            EXPECT_LE(hi.y, 300);
            EXPECT_GT(hi.y, 300 - 20);
        }
    }
}

TEST(UITextGlyphs, ShadowUnderTextAndHiddenWithItsImage) {
    UIScene ui;
    UISystem sys;
    Object* o = element(*ui.canvas, "Timer", {});
    UIText* t = makeText(*o, "59", 30);
    t->color = vec4(1, 1, 0, 1);
    const size_t plain = glyphsOf(sys, ui).size();
    t->shadow = true;
    const auto shadowed = glyphsOf(sys, ui);
    ASSERT_EQ(shadowed.size(), 2 * plain);
    EXPECT_EQ(shadowed.front().color.r, 0.0f) << "shadow first, under the text";
    EXPECT_EQ(shadowed.back().color, t->color);
    EXPECT_GT(shadowed.front().min.x, shadowed[plain].min.x);

    image(*o)->setEnabled(false);
    EXPECT_TRUE(glyphsOf(sys, ui).empty()) << "a disabled image takes its object's text with it";
}

}  // namespace

namespace {

// Layouts are kept between pictures: whatever changes must still show.
TEST(UITextLayout, AKeptLayoutFollowsEveryChangeOfTextStyleAndPlace) {
    UIScene ui;
    UISystem sys;
    sys.setScreenSize({1280, 720});
    Object* o = element(*ui.canvas, "Clock", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 80}});
    UIText* t = makeText(*o, "01:00", 40);
    auto draw = [&] {
        UIDrawList l;
        sys.build(l, ui.roots());
        return l.quads;
    };
    auto left = [](const std::vector<UIQuad>& q) { return q.empty() ? 0.0f : q.front().min.x; };
    const auto first = draw();
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(std::memcmp(draw().data(), first.data(), first.size() * sizeof(UIQuad)), 0) << "the same picture again";
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<bool(const std::vector<UIQuad>&, const std::vector<UIQuad>&)> shows;
    } cases[] = {
        {"new text", [&] { t->text = "00:59:9"; }, [](auto& a, auto&) { return a.size() == 7; }},
        {"bigger", [&] { t->fontSize = 60; },
         [](auto& a, auto& b) { return a.back().max.y - a.back().min.y > b.back().max.y - b.back().min.y; }},
        {"moved", [&] { o->get<UIRect>()->position.x += 100; },
         [&](auto& a, auto& b) { return std::abs(left(a) - left(b) - 100 * 720.0f / 720.0f) < 1.5f; }},
        {"aligned left", [&] { t->align = "left"; }, [&](auto& a, auto& b) { return left(a) < left(b); }},
        {"bold", [&] { t->bold = true; }, [](auto& a, auto& b) { return a.back().max.x != b.back().max.x; }},
    };
    std::vector<UIQuad> before = draw();
    for (const Case& c : cases) {
        c.change();
        const auto after = draw();
        EXPECT_TRUE(c.shows(after, before)) << c.what;
        before = after;
    }
    // A text that goes and another that comes in its place draw their own glyphs.
    o->destroy();
    ui.scene.collectDestroyed();
    Object* o2 = element(*ui.canvas, "Clock", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 80}});
    makeText(*o2, "GO", 40);
    EXPECT_EQ(draw().size(), 2u);
}

}  // namespace
