// The cosmetic animators and the typewriter
// (tests/fixtures/world/scenes/Cosmetic.yaml).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/anim/Animation.h"
#include "core/render/MeshRenderer.h"
#include "core/ui/Fonts.h"
#include "core/ui/UIText.h"
#include "world/WorldFixture.h"

namespace ch::test {
namespace {

// The offset is game time since start times speed: 10 s at 0.5 is (5, 0),
// at 0 it stays (0, 0), and 4 s of pause in between add nothing.
TEST(MovingTextures, OffsetIsGameTimeTimesSpeed) {
    World w("Cosmetic");
    MeshRenderer& still = w.part<MeshRenderer>("Still");
    MeshRenderer& scroller = w.part<MeshRenderer>("Scroller");
    w.seconds(6);
    w.pause(true);
    w.seconds(4);
    EXPECT_NEAR(scroller.getTextureOffset("_MainTex").x, 3.0f, 1e-3f) << "it scrolled while paused";
    w.pause(false);
    w.seconds(4);
    EXPECT_NEAR(scroller.getTextureOffset("_MainTex").x, 5.0f, 1e-3f);
    EXPECT_EQ(scroller.getTextureOffset("_MainTex").y, 0.0f);
    EXPECT_EQ(still.getTextureOffset("_MainTex"), vec2(0.0f));
}

// A tyre takes its wheel's world rotation (parent's turn included) and keeps
// its own place, when it is drawn; with nothing drawn it is left alone.
TEST(TyresRotation, CopiesTheWheelsWorldRotationNotItsPlace) {
    for (const bool drawing : {true, false}) {
        SCOPED_TRACE(drawing ? "drawn" : "nothing drawn");
        World w("Cosmetic", false, worldContent(), drawing);
        Object& wheel = w.obj("Rig/Wheel");
        Object& tyre = w.obj("Tyre");
        const quat before = tyre.rotation();
        w.frames(1);
        const bool follows = std::abs(glm::dot(tyre.rotation(), wheel.rotation())) > 1.0f - 1e-6f;
        EXPECT_EQ(follows, drawing);
        EXPECT_EQ(tyre.position(), vec3(5, 1, 2));
        wheel.setLocalEulerAngles(vec3(200, 0, 10));
        w.frames(1);
        if (drawing) {
            EXPECT_GT(std::abs(glm::dot(tyre.rotation(), wheel.rotation())), 1.0f - 1e-6f) << "it does not follow";
        } else {
            EXPECT_EQ(tyre.rotation(), before) << "turned with nothing drawn";
        }
    }
}

// Trigger then NOTrigger: the lights go off and come back on, in order, so a
// missing middle light ends the step after the first; the arrows play LR2 then LR1.
TEST(RaceButtons, TriggerAndNOTriggerCalledDirectly) {
    World w("Cosmetic");
    Engine& e = *w.h.engine;
    Component& lights = *w.obj("Lights").getByClass("RaceButtonAnim");
    Component& half = *w.obj("HalfWired").getByClass("RaceButtonAnim");
    Component& arrows = *w.obj("Arrows").getByClass("LeftRightAnim");
    Animation& race = w.part<Animation>("Race");

    e.callHandler(lights, "Trigger");
    for (const char* l : {"L1", "L2", "L3"}) EXPECT_FALSE(w.obj(l).activeSelf()) << l;
    e.callHandler(lights, "NOTrigger");
    for (const char* l : {"L1", "L2", "L3"}) EXPECT_TRUE(w.obj(l).activeSelf()) << l;

    e.callHandler(half, "Trigger");
    EXPECT_FALSE(w.obj("M1").activeSelf());
    EXPECT_TRUE(w.obj("M3").activeSelf()) << "the step after the missing light ran";

    e.callHandler(arrows, "Trigger");
    EXPECT_EQ(race.current(), "LR2");
    e.callHandler(arrows, "NOTrigger");
    EXPECT_EQ(race.current(), "LR1");
}

// Gone 1 s of game time after its first frame, children too; a pause before
// its first frame or during its second holds it.
TEST(B2W, RemovedOneSecondOfGameTimeAfterItsFirstFrame) {
    struct Case {
        double pauseBefore, pauseAfter;  // seconds paused before its first frame, and 0.5 s into its life
    };
    for (const Case c : {Case{0, 0}, Case{3, 0}, Case{0, 2}}) {
        World w("Cosmetic");
        Object* flash = w.h.find("Flash");
        Object* spark = w.h.find("Flash/Spark");
        const LifeToken life = flash->lifeToken(), sparkLife = spark->lifeToken();
        w.pause(c.pauseBefore > 0);
        w.seconds(c.pauseBefore);
        w.pause(false);
        w.frames(1);  // its first frame
        w.seconds(0.5);
        w.pause(c.pauseAfter > 0);
        w.seconds(c.pauseAfter);
        w.pause(false);
        w.frames(28);
        EXPECT_TRUE(life->alive) << "paused " << c.pauseBefore << " / " << c.pauseAfter << ": went early";
        w.frames(4);
        EXPECT_FALSE(life->alive) << "paused " << c.pauseBefore << " / " << c.pauseAfter << ": still there";
        EXPECT_FALSE(sparkLife->alive) << "the child stayed";
    }
}

// The text of "Typer" frame by frame: the designer's text until t1, then one
// 16-bit code unit more every second frame, the designer's pause of 2 s
// notwithstanding. U+1F600 comes in two steps.
TEST(TextArray, TypesOneCodeUnitEverySecondFrame) {
    World w("Cosmetic");
    UIText& text = w.part<UIText>("Typer");
    UIText& blank = w.part<UIText>("Blank");
    const std::string designer = "ab\U0001F600c";
    ASSERT_EQ(text.text, designer);
    std::vector<std::pair<int, std::string>> changes;  // frame, text
    std::string last = text.text;
    for (int f = 1; f <= 40; ++f) {
        w.frames(1);
        if (text.text != last) changes.emplace_back(f, last = text.text);
    }
    const std::string high = "\xED\xA0\xBD";  // U+D83D on its own
    const std::vector<std::string> typed = {"a", "ab", "ab" + high, designer.substr(0, 6), designer};
    ASSERT_EQ(changes.size(), typed.size());
    const int first = changes[0].first;
    EXPECT_GE(first, 6) << "t1 is 0.1 s after the first activation";
    EXPECT_LE(first, 7);
    for (size_t i = 0; i < typed.size(); ++i) {
        EXPECT_EQ(changes[i].second, typed[i]) << "step " << i;
        EXPECT_EQ(changes[i].first, first + 2 * int(i)) << "step " << i;
    }
    EXPECT_EQ(blank.text, "") << "an empty text types nothing";
}

// Half of a pair draws nothing: "ab" and a lone high surrogate lay out as the
// glyphs of "ab", where the whole pair adds its own glyph.
TEST(TextArray, AHalfTypedPairDrawsNothing) {
    Fonts& fonts = Fonts::get();
    ASSERT_TRUE(fonts.available(false));
    auto glyphs = [&](const std::string& s) {
        std::vector<GlyphQuad> out;
        fonts.layout(s, TextStyle{}, vec2(0), vec2(800, 100), out);
        return out;
    };
    const auto ab = glyphs("ab"), half = glyphs("ab\xED\xA0\xBD"), whole = glyphs("ab\U0001F600");
    ASSERT_EQ(half.size(), ab.size());
    for (size_t i = 0; i < ab.size(); ++i) EXPECT_EQ(half[i].min, ab[i].min) << "glyph " << i << " moved";
    EXPECT_EQ(whole.size(), ab.size() + 1);
    EXPECT_EQ(glyphs("\xED\xB8\x80").size(), 0u) << "a lone low surrogate drew";
}

// Another component changing the text mid-way: the rest is appended to the
// new text, one code unit at a time.
TEST(TextArray, ATextChangedWhileTypingGetsTheRestAppended) {
    World w("Cosmetic");
    UIText& text = w.part<UIText>("Typer");
    int f = 0;
    while (text.text != "ab" && f++ < 30) w.frames(1);
    ASSERT_EQ(text.text, "ab");
    text.text = "Go: ";
    std::string last = text.text;
    std::vector<std::string> seen;
    for (int i = 0; i < 12; ++i) {
        w.frames(1);
        if (text.text != last) seen.push_back(last = text.text);
    }
    const std::vector<std::string> expected = {"Go: \xED\xA0\xBD", "Go: \U0001F600", "Go: \U0001F600c"};
    EXPECT_EQ(seen, expected);
}

// Switched off, the typing stops for good and keeps what it typed.
TEST(TextArray, SwitchedOffItStopsForGood) {
    World w("Cosmetic");
    UIText& text = w.part<UIText>("Typer");
    int f = 0;
    while (text.text != "ab" && f++ < 30) w.frames(1);
    w.obj("Typer").setActive(false);
    w.frames(10);
    w.obj("Typer").setActive(true);
    w.frames(20);
    EXPECT_EQ(text.text, "ab");
}

}  // namespace
}  // namespace ch::test
