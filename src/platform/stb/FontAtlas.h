#pragma once
// Text with stb_truetype: glyphs are rasterised at the exact pixel size they
// are drawn at (baked on demand into atlas pages of the TextureCache), so text
// stays crisp at every screen size. Also lays text out: '\n' line breaks,
// optional word wrap, horizontal and vertical alignment, measurement.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Math.h"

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

class FontAtlas {
public:
    static FontAtlas& instance();
    FontAtlas();
    ~FontAtlas();

    // False if the font file could not be read (said once on standard error);
    // text then measures as empty and draws nothing.
    bool available(bool bold);
    // Distance between baselines, in pixels.
    float lineHeight(float pixelSize, bool bold);
    // Size of the laid-out block: widest line by line count times line height.
    // wrapWidth > 0 with style.wrap breaks lines as layout() would in a box that wide.
    vec2 measure(std::string_view utf8, const TextStyle& style, float wrapWidth = 0);
    // Appends the glyphs of the text placed in the box [boxMin, boxMax].
    // Glyphs are baked at round(style.pixelSize) and land on whole pixels.
    void layout(std::string_view utf8, const TextStyle& style, vec2 boxMin, vec2 boxMax,
                std::vector<GlyphQuad>& out);

    // Atlas pages in use, and their TextureCache handles.
    const std::vector<uint32_t>& pages() const;
    // Once pages pile up (many sizes after resizes), wipes the atlas so that it
    // is baked afresh. Call only between frames' draw lists, never while one is
    // being filled: glyphs handed out earlier stop being valid.
    void trim(size_t maxPages = 6);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ch
