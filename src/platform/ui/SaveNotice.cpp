#include "platform/ui/SaveNotice.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/PrefStore.h"
#include "platform/ui/Fonts.h"

namespace ch {

std::string SaveNotice::text() const {
    const std::string reason = prefs_.unsavedReason();
    return reason.empty() ? std::string() : "Progress not saved: " + reason;
}

void SaveNotice::draw(UIDrawList& out, glm::ivec2 screen) const {
    const std::string line = text();
    if (line.empty()) return;
    // Sized like the rest of the UI: the 1280 x 720 canvas scaled to fit.
    const float scale = std::min(float(screen.x) / 1280.0f, float(screen.y) / 720.0f);
    Fonts& fonts = Fonts::get();
    TextStyle style;
    style.pixelSize = std::round(22 * scale);
    style.bold = true;
    const vec2 size = fonts.measure(line, style);
    const float padX = 18 * scale, padY = 8 * scale, dot = 12 * scale;
    const float w = size.x + 2 * padX + dot + padX * 0.6f, h = size.y + 2 * padY;
    // Bottom centre, clear of the top banners and of the pedals in the corners.
    const vec2 min(std::round((float(screen.x) - w) / 2), std::round(float(screen.y) - h - 14 * scale));
    const vec2 max = min + vec2(w, h);

    UIQuad panel;
    panel.min = min;
    panel.max = max;
    panel.color = vec4(0.08f, 0.08f, 0.09f, 0.86f);
    panel.cornerRadius = h / 2;
    out.quads.push_back(panel);

    UIQuad mark;  // amber: a warning, not an error the player caused
    mark.min = vec2(min.x + padX, min.y + (h - dot) / 2);
    mark.max = mark.min + vec2(dot);
    mark.color = vec4(1.0f, 0.72f, 0.16f, 1.0f);
    mark.cornerRadius = dot / 2;
    out.quads.push_back(mark);

    std::vector<GlyphQuad> glyphs;
    const vec2 textMin(mark.max.x + padX * 0.6f, min.y);
    fonts.layout(line, style, textMin, vec2(max.x - padX, max.y), glyphs);
    for (const GlyphQuad& g : glyphs) {
        UIQuad q;
        q.min = g.min;
        q.max = g.max;
        q.uvMin = g.uvMin;
        q.uvMax = g.uvMax;
        q.texture = g.texture;
        q.color = vec4(1.0f);
        out.quads.push_back(q);
    }
}

}  // namespace ch
