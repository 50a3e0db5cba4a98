#pragma once
// Text with stb_truetype: glyphs are rasterised at the exact pixel size they
// are drawn at (baked on demand into atlas pages of the TextureCache), so text
// stays crisp at every screen size. Also lays text out: '\n' line breaks,
// optional word wrap, horizontal and vertical alignment, measurement.
#include "backends/stb/Layer.h"

#include <memory>

#include "core/ui/Fonts.h"

namespace ch {

class FontAtlas : public Fonts {
public:
    static FontAtlas& instance();
    FontAtlas();
    ~FontAtlas() override;

    // False if the font file could not be read (said once on standard error);
    // text then measures as empty and draws nothing.
    bool available(bool bold) override;
    // Distance between baselines, in pixels.
    float lineHeight(float pixelSize, bool bold) override;
    // Size of the laid-out block: widest line by line count times line height.
    // wrapWidth > 0 with style.wrap breaks lines as layout() would in a box that wide.
    vec2 measure(std::string_view utf8, const TextStyle& style, float wrapWidth = 0) override;
    // Appends the glyphs of the text placed in the box [boxMin, boxMax].
    // Glyphs are baked at round(style.pixelSize) and land on whole pixels.
    void layout(std::string_view utf8, const TextStyle& style, vec2 boxMin, vec2 boxMax,
                std::vector<GlyphQuad>& out) override;

    // Atlas pages in use, and their TextureCache handles.
    const std::vector<uint32_t>& pages() const;
    // Once pages pile up (many sizes after resizes), wipes the atlas so that it
    // is baked afresh. Call only between frames' draw lists, never while one is
    // being filled: glyphs handed out earlier stop being valid.
    bool trim(size_t maxPages = 6) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ch
