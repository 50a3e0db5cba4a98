#pragma once
// Text as the UI draws it: measured, laid out in a box ('\n' line breaks,
// optional word wrap, alignment) and handed back as glyph quads on texture
// pages of the TextureCache. The stb/ backend (FontAtlas) is the one linked in.
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/Backend.h"
#include "core/Math.h"

namespace ch {

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct TextStyle {
    float pixelSize = 24;  // em size in pixels
    bool bold = false;
    TextAlign align = TextAlign::Center;
    TextVAlign valign = TextVAlign::Middle;
    bool wrap = false;        // break at spaces to stay inside the box width
    float lineSpacing = 1.0f;  // multiple of the font's line height
};

// One glyph ready to draw: pixels, origin top-left; texture is a TextureCache handle.
struct GlyphQuad {
    vec2 min{0.0f}, max{0.0f};
    vec2 uvMin{0.0f}, uvMax{0.0f};
    uint32_t texture = 0;
};

class Fonts {
public:
    virtual ~Fonts() = default;
    static Fonts& get() { return Backend<Fonts>::get(); }

    // False if the font could not be read (said once on standard error);
    // text then measures as empty and draws nothing.
    virtual bool available(bool bold) = 0;
    // Distance between baselines, in pixels.
    virtual float lineHeight(float pixelSize, bool bold) = 0;
    // Size of the laid-out block: widest line by line count times line height.
    // wrapWidth > 0 with style.wrap breaks lines as layout() would in a box that wide.
    virtual vec2 measure(std::string_view utf8, const TextStyle& style, float wrapWidth = 0) = 0;
    // Appends the glyphs of the text placed in the box [boxMin, boxMax], on whole pixels.
    virtual void layout(std::string_view utf8, const TextStyle& style, vec2 boxMin, vec2 boxMax,
                        std::vector<GlyphQuad>& out) = 0;
    // Once pages pile up (many sizes after resizes), starts the pages afresh
    // and returns true: glyphs handed out earlier stop being valid. Call only
    // between frames' draw lists.
    virtual bool trim(size_t maxPages = 6) = 0;
};

}  // namespace ch
