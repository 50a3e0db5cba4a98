/*
 * Appends laid-out glyphs as quads after those already listed, so text lands over them; offset
 * moves the place, not the texture coordinates.
 */
#include "core/ui/UIDrawList.h"

#include "core/ui/Fonts.h"

namespace ch {

void UIDrawList::addGlyphs(const std::vector<GlyphQuad>& glyphs, const vec4& color, vec2 offset) {
    for (const GlyphQuad& g : glyphs) {
        UIQuad q;
        q.min = g.min + offset;
        q.max = g.max + offset;
        q.uvMin = g.uvMin;
        q.uvMax = g.uvMax;
        q.texture = g.texture;
        q.color = color;
        quads.push_back(q);
    }
}

}  // namespace ch
