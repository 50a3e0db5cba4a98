/*
 * Paints ad creatives as quads and glyphs into a UI draw list. adDp turns the screen size into a
 * scale, the draw functions place each part in dp within their rectangle, and AdPainter rounds,
 * fits and appends it. Parts are added back to front, so backgrounds must stay ahead of the icons,
 * texts and badges on them. The full-screen card takes its rectangles from fullScreenLayout and
 * its progress, countdown and X from the elapsed seconds and the timing passed in, so nothing here
 * keeps time.
 */
#include "core/ads/AdArt.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ch::ads {

namespace {
vec4 shade(vec4 c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
vec4 withAlpha(vec4 c, float a) { return {c.r, c.g, c.b, a}; }
}  // namespace

// The tighter axis sets the scale: 2560 x 1080 fits 2 times across but 1.5 times down, so a dp is
// 1.5 x 1.5 = 2.25 pixels.
float adDp(glm::ivec2 screen) {
    const float fit = std::min(float(screen.x) / UISystem::kReferenceWidth, float(screen.y) / UISystem::kReferenceHeight);
    return 1.5f * fit;
}

// Corners are rounded to whole pixels, so boxes given the same edge meet on it without a gap.
void AdPainter::box(vec2 min, vec2 max, vec4 color, float radius) {
    UIQuad q;
    q.min = glm::round(min);
    q.max = glm::round(max);
    q.color = color;
    q.cornerRadius = radius;
    out_.quads.push_back(q);
}

void AdPainter::text(std::string_view s, vec2 min, vec2 max, float px, vec4 color, bool bold, TextAlign align,
                     bool wrap) {
    Fonts& fonts = Fonts::get();
    TextStyle style;
    style.pixelSize = std::round(px);
    style.bold = bold;
    style.align = align;
    style.wrap = wrap;
    const vec2 room = max - min;
    // Each pass takes about a tenth off and rounds: 20, 18, 16, 14, 13 and so on. It ends at the
    // first size that fits, with 5% grace in height, at a size of 6 or below, or after 12 passes;
    // text that still does not fit is laid out at the last size reached.
    for (int i = 0; i < 12 && style.pixelSize > 6; ++i) {
        const vec2 need = fonts.measure(s, style, wrap ? room.x : 0);
        if (need.x <= room.x && need.y <= room.y * 1.05f) break;
        style.pixelSize = std::round(style.pixelSize * 0.9f);
    }
    glyphs_.clear();
    fonts.layout(s, style, min, max, glyphs_);
    out_.addGlyphs(glyphs_, color);
}

void AdPainter::iconTile(const AdCreative& c, vec2 min, vec2 max) {
    const float side = std::min(max.x - min.x, max.y - min.y);
    box(min, max, c.accent, side * 0.22f);
    box(min + side * 0.08f, max - side * 0.08f, shade(c.accent, 0.82f), side * 0.16f);
    text(c.icon, min, max, side * 0.46f, c.background, true);
}

void AdPainter::badge(const AdCreative& c, vec2 topLeft, float dp) {
    const std::string label = c.test ? "TEST AD" : "Ad";
    const vec2 size(c.test ? 52 * dp : 20 * dp, 13 * dp);
    box(topLeft, topLeft + size, c.test ? vec4(0.93f, 0.16f, 0.55f, 1) : vec4(0.98f, 0.8f, 0.2f, 1), 3 * dp);
    text(label, topLeft, topLeft + size, 10 * dp, c.test ? vec4(1) : vec4(0.1f, 0.08f, 0.02f, 1), true);
}

void drawBanner(AdPainter& p, const AdCreative& c, const ScreenRect& r, float dp) {
    const float h = r.size().y;
    p.box(r.min, r.max, c.background);
    p.box(vec2(r.min.x, r.max.y - 2 * dp), r.max, c.accent);
    const float pad = 5 * dp;
    const float icon = h - 2 * pad;
    p.iconTile(c, r.min + vec2(pad), r.min + vec2(pad + icon, pad + icon));
    // A 320 dp banner would allow 96 dp, so the button takes its full 84; below 280 dp wide the
    // 30% share takes over and leaves room for the text.
    const float ctaW = std::min(84 * dp, r.size().x * 0.3f);
    // Below the corner badge.
    const vec2 ctaMin(r.max.x - pad - ctaW, r.min.y + 16 * dp);
    const vec2 ctaMax(r.max.x - pad, r.max.y - 6 * dp);
    p.box(ctaMin, ctaMax, c.accent, (ctaMax.y - ctaMin.y) * 0.5f);
    p.text(c.action, ctaMin + vec2(4 * dp, 0), ctaMax - vec2(4 * dp, 0), 12 * dp, c.background, true);
    const float x0 = r.min.x + 2 * pad + icon, x1 = ctaMin.x - pad;
    p.text(c.game, vec2(x0, r.min.y + pad), vec2(x1, r.min.y + h * 0.52f), 15 * dp, c.text, true, TextAlign::Left);
    p.text(c.line, vec2(x0, r.min.y + h * 0.52f), vec2(x1, r.max.y - pad), 11 * dp, withAlpha(c.text, 0.85f), false,
           TextAlign::Left);
    // The badge is 52 or 20 dp wide, so these offsets leave 2 dp to the right edge.
    p.badge(c, vec2(r.max.x - (c.test ? 54 : 22) * dp, r.min.y + 1 * dp), dp);
}

void drawLargeBanner(AdPainter& p, const AdCreative& c, const ScreenRect& r, float dp) {
    const vec2 size = r.size();
    p.box(r.min, r.max, c.background);
    p.box(r.min, vec2(r.max.x, r.min.y + size.y * 0.36f), shade(c.accent, 0.55f));
    const float icon = 70 * dp;
    // The icon straddles the band's lower edge with 60% above it. On 280 x 250 dp the band ends at
    // 90, the icon spans 48 to 118, the texts run from 124 to 192 and the button starts at 202.
    const vec2 iconMin(r.center().x - icon * 0.5f, r.min.y + size.y * 0.36f - icon * 0.6f);
    p.iconTile(c, iconMin, iconMin + vec2(icon));
    const float top = iconMin.y + icon + 6 * dp;
    p.text(c.game, vec2(r.min.x + 12 * dp, top), vec2(r.max.x - 12 * dp, top + 26 * dp), 19 * dp, c.text, true);
    p.text(c.line, vec2(r.min.x + 16 * dp, top + 28 * dp), vec2(r.max.x - 16 * dp, top + 68 * dp), 13 * dp,
           withAlpha(c.text, 0.85f), false, TextAlign::Center, true);
    const vec2 ctaMin(r.center().x - 80 * dp, r.max.y - 48 * dp), ctaMax(r.center().x + 80 * dp, r.max.y - 12 * dp);
    p.box(ctaMin, ctaMax, c.accent, 18 * dp);
    p.text(c.action, ctaMin, ctaMax, 15 * dp, c.background, true);
    p.badge(c, r.min + vec2(4 * dp), dp);
}

// FullScreenAd tests touches against these same rectangles, so what is drawn and what takes a
// press move together. At 1280 x 720, 1.5 pixels to the dp, the card is 760 x 400 dp, or 1140 x
// 600 pixels. The X is placed from the screen's corner, not the card's.
FullScreenLayout fullScreenLayout(glm::ivec2 screen, float dp) {
    FullScreenLayout l;
    const vec2 s(screen);
    const vec2 card(std::min(s.x - 48 * dp, 760 * dp), std::min(s.y - 40 * dp, 400 * dp));
    l.card.min = (s - card) * 0.5f;
    l.card.max = l.card.min + card;
    const float close = 40 * dp;
    l.close.min = vec2(s.x - close - 14 * dp, 14 * dp);
    l.close.max = l.close.min + vec2(close);
    const vec2 cta(240 * dp, 56 * dp);
    l.action.min = vec2(l.card.center().x - cta.x * 0.5f, l.card.max.y - 26 * dp - cta.y);
    l.action.max = l.action.min + cta;
    return l;
}

// Rounded up, so it reads 1 through the last second and not 0: closing at 8 seconds, 5.2 elapsed
// leaves 2.8 and reads 3.
std::string closesInText(double elapsed, const FullScreenTiming& timing) {
    if (elapsed < timing.closeAfter || elapsed >= timing.autoClose) return {};
    return "Closes in " + std::to_string(int(std::ceil(timing.autoClose - elapsed)));
}

void drawFullScreen(AdPainter& p, const AdCreative& c, glm::ivec2 screen, float dp, double elapsed,
                    const FullScreenTiming& timing) {
    const double length = timing.length, closeAfter = timing.closeAfter;
    const FullScreenLayout l = fullScreenLayout(screen, dp);
    p.box(vec2(0), vec2(screen), vec4(0.0f, 0.0f, 0.0f, 0.88f));
    const ScreenRect& k = l.card;
    const vec2 size = k.size();
    p.box(k.min, k.max, c.background, 18 * dp);
    // The top band, with road stripes that run while a video plays.
    const float band = size.y * 0.4f;
    p.box(k.min, vec2(k.max.x, k.min.y + band), shade(c.accent, 0.5f), 18 * dp);
    // Squares off the band's lower corners, which the rounded box above would leave curved in the
    // middle of the card.
    p.box(vec2(k.min.x, k.min.y + band * 0.5f), vec2(k.max.x, k.min.y + band), shade(c.accent, 0.5f));
    const float stripe = 46 * dp;
    // Moves 120 dp a second and wraps after 92, one stripe and one gap, so the pattern repeats
    // without a jump. A length of 0 keeps it still.
    const float run = length > 0 ? float(std::fmod(elapsed * 120.0 * dp, stripe * 2)) : 0.0f;
    for (float x = k.min.x - stripe * 2 + run; x < k.max.x - stripe; x += stripe * 2) {
        // Cuts the stripe coming in at the left 10 dp inside the card; one wholly left of that is
        // skipped, and the loop ends before a stripe could cross the right edge.
        const float x0 = std::max(x, k.min.x + 10 * dp);
        if (x + stripe > x0) p.box(vec2(x0, k.min.y + band * 0.72f), vec2(x + stripe, k.min.y + band * 0.78f),
                                   withAlpha(c.accent, 0.7f));
    }
    const float icon = 104 * dp;
    const vec2 iconMin(k.center().x - icon * 0.5f, k.min.y + band - icon * 0.62f);
    p.iconTile(c, iconMin, iconMin + vec2(icon));
    const float top = iconMin.y + icon + 8 * dp;
    p.text(c.game, vec2(k.min.x + 24 * dp, top), vec2(k.max.x - 24 * dp, top + 40 * dp), 32 * dp, c.text, true);
    p.text(c.line, vec2(k.min.x + 60 * dp, top + 44 * dp), vec2(k.max.x - 60 * dp, l.action.min.y - 8 * dp), 18 * dp,
           withAlpha(c.text, 0.88f), false, TextAlign::Center, true);
    p.box(l.action.min, l.action.max, c.accent, 28 * dp);
    p.text(c.action, l.action.min, l.action.max, 22 * dp, c.background, true);
    p.badge(c, k.min + vec2(12 * dp), dp);

    if (length > 0) {
        const float done = float(std::clamp(elapsed / length, 0.0, 1.0));
        const vec2 barMin(k.min.x + 18 * dp, k.max.y - 10 * dp), barMax(k.max.x - 18 * dp, k.max.y - 6 * dp);
        p.box(barMin, barMax, vec4(1, 1, 1, 0.18f), 2 * dp);
        p.box(barMin, vec2(barMin.x + (barMax.x - barMin.x) * done, barMax.y), c.accent, 2 * dp);
    }
    const ScreenRect& x = l.close;
    p.box(x.min, x.max, vec4(0.05f, 0.06f, 0.08f, 0.92f), x.size().x * 0.5f);
    if (elapsed >= closeAfter) {
        p.text("X", x.min, x.max, 22 * dp, vec4(1), true);
        // Beside the X, how long until it goes by itself, so a tap aimed at
        // the X is not caught by what lies under it.
        if (const std::string left = closesInText(elapsed, timing); !left.empty()) {
            const float h = 30 * dp, w = 112 * dp;
            const vec2 max(x.min.x - 8 * dp, x.center().y + h * 0.5f), min = max - vec2(w, h);
            p.box(min, max, vec4(0.05f, 0.06f, 0.08f, 0.92f), h * 0.5f);
            p.text(left, min + vec2(12 * dp, 0), max - vec2(12 * dp, 2 * dp), 14 * dp, vec4(1), true);
            // A bar along its foot drains to the close.
            const double span = std::max(timing.autoClose - closeAfter, 1e-6);
            // With the X up at 5 seconds and the close at 20, 8 elapsed leaves 12 of 15, so the
            // bar is 0.8 full.
            const float share = float(std::clamp((timing.autoClose - elapsed) / span, 0.0, 1.0));
            const vec2 barMin(min.x + h * 0.5f, max.y - 5 * dp), barMax(max.x - h * 0.5f, max.y - 3 * dp);
            p.box(barMin, vec2(barMin.x + (barMax.x - barMin.x) * share, barMax.y), c.accent, 1 * dp);
        }
    } else {
        const int left = int(std::ceil(closeAfter - elapsed));
        p.text(std::to_string(left), x.min, x.max, 20 * dp, vec4(1), true);
    }
}

}  // namespace ch::ads
