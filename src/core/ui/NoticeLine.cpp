/*
 * Draws one notice as a pill, a dot and the text, pushed in that order. The pill's size follows
 * from the measured text, and an empty line draws nothing.
 */
#include "core/ui/NoticeLine.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/ui/Fonts.h"

namespace ch {

void drawNoticeLine(UIDrawList& out, glm::ivec2 screen, const std::string& line, const vec4& dot, int row) {
    if (line.empty()) return;
    // Sized like the rest of the UI: the 1280 x 720 canvas scaled to fit.
    const float scale = std::min(float(screen.x) / 1280.0f, float(screen.y) / 720.0f);
    Fonts& fonts = Fonts::get();
    TextStyle style;
    style.pixelSize = std::round(22 * scale);
    style.bold = true;
    const vec2 size = fonts.measure(line, style);
    const float padX = 18 * scale, padY = 8 * scale, mark = 12 * scale;
    // Across: padding, dot, a gap of 0.6 padding, text, padding. The text box below uses the same
    // sums, so it comes out as wide as measured.
    const float w = size.x + 2 * padX + mark + padX * 0.6f, h = size.y + 2 * padY;
    // At 1280 x 720 with text 26 high, h is 42: row 0 ends at 706 and row 1 at 654.
    const float bottom = float(screen.y) - 14 * scale - float(row) * (h + 10 * scale);
    const vec2 min(std::round((float(screen.x) - w) / 2), std::round(bottom - h));
    const vec2 max = min + vec2(w, h);

    UIQuad panel;
    panel.min = min;
    panel.max = max;
    panel.color = vec4(0.08f, 0.08f, 0.09f, 0.86f);
    panel.cornerRadius = h / 2;
    out.quads.push_back(panel);

    UIQuad m;
    m.min = vec2(min.x + padX, min.y + (h - mark) / 2);
    m.max = m.min + vec2(mark);
    m.color = dot;
    m.cornerRadius = mark / 2;
    out.quads.push_back(m);

    std::vector<GlyphQuad> glyphs;
    fonts.layout(line, style, vec2(m.max.x + padX * 0.6f, min.y), vec2(max.x - padX, max.y), glyphs);
    out.addGlyphs(glyphs, vec4(1.0f));
}

}  // namespace ch
