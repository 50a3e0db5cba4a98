/*
 * Shows content problems on a card that covers the screen and offers only a quit button. The
 * constructor shortens the list once; layout() then measures and places everything from the screen
 * size on each call. Drawing and pointer handling both go through it, so the button that reacts is
 * the one drawn, even after a resize. Quitting is only a flag raised on the engine.
 */
#include "core/ui/ProblemCard.h"

#include <algorithm>
#include <cmath>

#include "core/Engine.h"
#include "core/ui/Fonts.h"

namespace ch {

namespace {

const char* const kTitle = "The game cannot start: its content has problems";
const char* const kHowToQuit = "Press Escape or tap QUIT to close the game.";
const char* const kQuit = "QUIT";

// The boot card's own colours, so the card reads as part of it.
const vec4 kDim(0.02f, 0.05f, 0.08f, 0.78f);
const vec4 kPanel(0.075f, 0.15f, 0.225f, 0.98f);
const vec4 kAmber(0.95f, 0.70f, 0.20f, 1.0f);
const vec4 kText(0.91f, 0.93f, 0.96f, 1.0f);
const vec4 kQuiet(0.62f, 0.70f, 0.78f, 1.0f);
const vec4 kButtonText(0.06f, 0.11f, 0.17f, 1.0f);

// A piece of text with its box: measured from the panel's corner while layout() stacks, in screen
// pixels once it returns.
struct Block {
    std::string text;
    TextStyle style;
    vec4 color;
    vec2 min, max;
};

void addText(UIDrawList& out, const Block& b) {
    std::vector<GlyphQuad> glyphs;
    Fonts::get().layout(b.text, b.style, b.min, b.max, glyphs);
    out.addGlyphs(glyphs, b.color);
}

UIQuad quad(vec2 min, vec2 max, const vec4& color, float radius = 0) {
    UIQuad q;
    q.min = min;
    q.max = max;
    q.color = color;
    q.cornerRadius = radius;
    return q;
}

}  // namespace

struct ProblemCard::Layout {
    vec2 panelMin, panelMax, buttonMin, buttonMax;
    std::vector<Block> blocks;  // the button's label last
};

ProblemCard::ProblemCard(Engine& engine, std::vector<std::string> problems, const std::string& contentDir)
    : engine_(engine) {
    // The slash belongs to the prefix, so with "content" the line "content/a.json" becomes
    // "a.json" while "contents/a.json" stays whole. An empty folder name removes nothing.
    const std::string prefix = contentDir.empty() ? std::string() : contentDir + "/";
    for (size_t i = 0; i < problems.size() && i < kShown; ++i) {
        std::string& line = problems[i];
        if (!prefix.empty() && line.rfind(prefix, 0) == 0) line.erase(0, prefix.size());
        shown_.push_back(line);
    }
    // This line lands at index kShown, which is how layout() tells it from the problems and gives
    // it the quieter colour.
    if (problems.size() > kShown)
        shown_.push_back("... and " + std::to_string(problems.size() - kShown) +
                         " more: the terminal lists them all, as does crudehaul --check");
}

// The card's strings in the order layout() places them, so the two need changing together.
std::vector<std::string> ProblemCard::lines() const {
    std::vector<std::string> out{kTitle};
    out.insert(out.end(), shown_.begin(), shown_.end());
    out.push_back(kHowToQuit);
    out.push_back(kQuit);
    return out;
}

// Sized like the rest of the UI: the 1280 x 720 canvas scaled to fit, the
// panel as tall as its text and centred.
ProblemCard::Layout ProblemCard::layout(glm::ivec2 screen) const {
    const float s = std::min(float(screen.x) / 1280.0f, float(screen.y) / 720.0f);
    Fonts& fonts = Fonts::get();
    Layout l;
    const float width = 1120 * s, pad = 40 * s, inner = width - 2 * pad;
    auto style = [&](float px, bool bold, bool wrap) {
        TextStyle t;
        t.pixelSize = std::round(px * s);
        t.bold = bold;
        t.align = TextAlign::Left;
        t.valign = TextVAlign::Top;
        t.wrap = wrap;
        return t;
    };
    float y = pad;
    auto stack = [&](const std::string& text, const TextStyle& t, const vec4& color, float gapAfter) {
        // Measured at the width the box will have, so the height counts the wrapped lines and the
        // next block starts below them.
        const float h = fonts.measure(text, t, inner).y;
        l.blocks.push_back({text, t, color, vec2(pad, y), vec2(pad + inner, y + h)});
        y += h + gapAfter;
    };
    stack(kTitle, style(34, true, true), kAmber, 22 * s);
    for (size_t i = 0; i < shown_.size(); ++i) {
        const bool rest = i == kShown;
        stack(shown_[i], style(21, false, true), rest ? kQuiet : kText, 12 * s);
    }
    y += 16 * s;
    const vec2 button(220 * s, 64 * s);
    const TextStyle hint = style(24, false, true);
    // The hint shares a row with the button and wraps in the width left of it, less one gap. The
    // taller of the two sets the row's height and each is centred in it: beside a 64 pixel button,
    // a hint 30 high starts 17 below the row's top.
    const float hintH = fonts.measure(kHowToQuit, hint, inner - button.x - pad).y;
    const float rowH = std::max(button.y, hintH);
    l.blocks.push_back({kHowToQuit, hint, kQuiet, vec2(pad, y + (rowH - hintH) / 2),
                        vec2(pad + inner - button.x - pad, y + (rowH + hintH) / 2)});
    l.buttonMin = vec2(pad + inner - button.x, y + (rowH - button.y) / 2);
    l.buttonMax = l.buttonMin + button;
    TextStyle label = style(30, true, false);
    label.align = TextAlign::Center;
    label.valign = TextVAlign::Middle;
    l.blocks.push_back({kQuit, label, kButtonText, l.buttonMin, l.buttonMax});
    y += rowH + pad;

    // The panel's height is known only here, so everything was placed from its corner and is moved
    // now. A panel taller than the screen starts at the top edge, which keeps the title in view.
    const vec2 origin(std::round((float(screen.x) - width) / 2), std::round(std::max(0.0f, (float(screen.y) - y) / 2)));
    l.panelMin = origin;
    l.panelMax = origin + vec2(width, y);
    l.buttonMin += origin;
    l.buttonMax += origin;
    for (Block& b : l.blocks) {
        b.min += origin;
        b.max += origin;
    }
    return l;
}

void ProblemCard::quitButton(glm::ivec2 screen, vec2& min, vec2& max) const {
    const Layout l = layout(screen);
    min = l.buttonMin;
    max = l.buttonMax;
}

// Every touch is the card's: nothing under it can be played. QUIT acts on
// a release over it of a press that began there.
bool ProblemCard::handlePointer(const PointerEvent& e, glm::ivec2 screen) {
    vec2 min, max;
    quitButton(screen, min, max);
    const bool over = e.pos.x >= min.x && e.pos.x <= max.x && e.pos.y >= min.y && e.pos.y <= max.y;
    // A later press on the button replaces an earlier one, whose release then does nothing.
    if (e.kind == PointerEvent::Down && over) pressed_ = e.id;
    if (e.kind == PointerEvent::Up && e.id == pressed_) {
        // Cleared wherever the finger lifts: sliding off before letting go cancels the press and
        // gives the button back its full colour.
        pressed_ = -1;
        if (over) engine_.quitRequested = true;
    }
    return true;
}

void ProblemCard::draw(UIDrawList& out, glm::ivec2 screen) const {
    const Layout l = layout(screen);
    const float s = std::min(float(screen.x) / 1280.0f, float(screen.y) / 720.0f);
    // Pushed back to front: the dim over the whole screen, panel, amber edge, button, then the
    // texts.
    out.quads.push_back(quad(vec2(0), vec2(screen), kDim));
    out.quads.push_back(quad(l.panelMin, l.panelMax, kPanel, 18 * s));
    // The road's amber edge along the top, as on the boot card.
    out.quads.push_back(quad(l.panelMin + vec2(18 * s, 0), vec2(l.panelMax.x - 18 * s, l.panelMin.y + 6 * s), kAmber));
    const vec4 button = pressed_ >= 0 ? kAmber * vec4(0.8f, 0.8f, 0.8f, 1.0f) : kAmber;
    out.quads.push_back(quad(l.buttonMin, l.buttonMax, button, 12 * s));
    for (const Block& b : l.blocks) addText(out, b);
}

}  // namespace ch
