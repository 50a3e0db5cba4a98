#pragma once
// Screen-space quads the UI and the ad overlays hand to the renderer.
#include <cstdint>
#include <vector>

#include "core/Math.h"

namespace ch {

struct GlyphQuad;

struct UIQuad {
    vec2 min{0.0f}, max{0.0f};  // window pixels, origin top-left
    vec4 color{1.0f};
    uint32_t texture = 0;        // 0: plain colour; otherwise a TextureCache handle, drawn texel * color
    vec2 uvMin{0.0f}, uvMax{1.0f};
    float cornerRadius = 0;      // rounded panels and buttons, in pixels
    float rotation = 0;          // radians clockwise (y down) about the quad's centre; min/max unrotated
    // Drawn only inside this window-pixel rect, its corners rounded by
    // clipRadius (a map's lines kept inside its panel); none when empty.
    vec2 clipMin{0.0f}, clipMax{0.0f};
    float clipRadius = 0;
    bool clipped() const { return clipMax.x > clipMin.x && clipMax.y > clipMin.y; }
};

struct UIDrawList {
    std::vector<UIQuad> quads;   // back to front
    void clear() { quads.clear(); }
    // Laid-out text in one colour, moved by `offset` (a shadow).
    void addGlyphs(const std::vector<GlyphQuad>& glyphs, const vec4& color, vec2 offset = vec2(0.0f));
};

}  // namespace ch
