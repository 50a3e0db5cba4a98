/*
 * Turns UTF-8 text into textured quads for drawing. Text is decoded to codepoints, split into
 * lines measured in unscaled font units, and then each glyph is rasterised the first time it is
 * needed at a given size and weight and packed into a shared page. Measuring stops after the line
 * split, so it bakes nothing. Measuring and layout both overwrite the same codepoint and line
 * buffers, so neither may run while another is using them. Trimming wipes the pages and forgets
 * the baked glyphs, after which text laid out earlier has to be laid out again.
 */
#include "backends/stb/FontAtlas.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_map>

#include "core/ui/TextureCache.h"

namespace ch {

namespace {

// Pages come as glyphs need them: 512 holds every glyph up to kMaxPixelSize, and a
// screenful of text fits one or two pages, 1 MiB each here and in the driver.
constexpr int kPageSize = 512;
// Empty pixels kept to the right of and below each glyph, so that neighbours on a page do not
// touch.
constexpr int kPadding = 1;
constexpr int kMaxPixelSize = 400;

// A broken sequence gives one U+FFFD, and the byte that broke it is left to be decoded afresh: E2
// 41 becomes U+FFFD followed by 'A'.
void decodeUtf8(std::string_view s, std::vector<uint32_t>& out) {
    out.clear();
    size_t i = 0;
    while (i < s.size()) {
        auto b = uint8_t(s[i]);
        uint32_t cp = 0xFFFD;
        int extra = 0;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07;
            extra = 3;
        } else {
            // A stray continuation byte or F8 to FF cannot start a character. Stepping one byte
            // keeps the loop moving and picks up again at the next valid lead.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        ++i;
        bool bad = false;
        for (int k = 0; k < extra; ++k, ++i) {
            if (i >= s.size() || (uint8_t(s[i]) & 0xC0) != 0x80) {
                bad = true;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (uint8_t(s[i]) & 0x3F);
        }
        // Half of a UTF-16 pair (a text typed out one code unit at a time)
        // is no character yet: it draws nothing rather than a missing glyph.
        if (!bad && cp >= 0xD800 && cp <= 0xDFFF) continue;
        out.push_back(bad ? 0xFFFD : cp);
    }
}

struct Font {
    // Set on the first attempt whatever its outcome, so a missing font is reported once and not
    // read again on every call.
    bool tried = false;
    bool ok = false;
    // info points into these bytes, so they must stay unchanged for as long as the font is in use.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
    struct Metrics {
        int glyph = 0;
        int advance = 0;
    };
    std::unordered_map<uint32_t, Metrics> metrics;  // per codepoint, font units
    std::unordered_map<uint64_t, int> kerning;      // per glyph pair, font units

    bool load(const char* path) {
        if (tried) return ok;
        tried = true;
        // In one read: byte by byte, the two fonts were a few ms of the first picture.
        std::ifstream f(path, std::ios::binary | std::ios::ate);
        const std::streamoff size = f ? std::streamoff(f.tellg()) : 0;
        // Opening at the end makes tellg the file size. A failed open or tellg gives 0 or less,
        // leaving data empty, which the check below turns into the error path.
        data.resize(size > 0 ? size_t(size) : 0);
        f.seekg(0);
        if (!f.read(reinterpret_cast<char*>(data.data()), std::streamsize(data.size()))) data.clear();
        int offset = data.empty() ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) {
            std::fprintf(stderr, "%s: cannot read font; text will not be drawn\n", path);
            return ok = false;
        }
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
        return ok = true;
    }
    // Scales by the em square, not by ascent to descent: with 1000 units per em, 20 px gives 0.02,
    // so an advance of 500 units is 10 px.
    float scale(float px) const { return stbtt_ScaleForMappingEmToPixels(&info, px); }
    // The returned reference survives later insertions, since unordered_map does not move its
    // elements; breakLines relies on this when it looks up other codepoints while holding one.
    const Metrics& of(uint32_t cp) {
        auto it = metrics.find(cp);
        if (it != metrics.end()) return it->second;
        Metrics m;
        m.glyph = stbtt_FindGlyphIndex(&info, int(cp));
        int lsb = 0;
        stbtt_GetGlyphHMetrics(&info, m.glyph, &m.advance, &lsb);
        return metrics.emplace(cp, m).first->second;
    }
    int kern(int g1, int g2) {
        // Order matters in a kerning pair, so the left glyph takes the high half and the right
        // glyph the low half.
        uint64_t key = (uint64_t(uint32_t(g1)) << 32) | uint32_t(g2);
        auto it = kerning.find(key);
        if (it != kerning.end()) return it->second;
        int k = stbtt_GetGlyphKernAdvance(&info, g1, g2);
        kerning.emplace(key, k);
        return k;
    }
};

// A width of 0 marks a glyph with nothing to draw; it still moves the pen by its advance.
struct Baked {
    int x0 = 0, y0 = 0, w = 0, h = 0;  // offset from pen on the baseline, y down
    uint32_t texture = 0;
    vec2 uvMin{0.0f}, uvMax{0.0f};
};

// One row of glyphs on a page: x is the next free column, and height is fixed by the glyph that
// opened the row.
struct Shelf {
    int y = 0, height = 0, x = 0;
};

// Shelves stack downwards and bottom is the first row below them. Single glyphs are not removed;
// space comes back when trim empties every page.
struct Page {
    uint32_t handle = 0;
    std::vector<Shelf> shelves;
    int bottom = 0;
};

// end is exclusive and leaves out the newline or space at which the line was broken.
struct Line {
    size_t begin = 0, end = 0;  // codepoint range
    float width = 0;            // font units
};

}  // namespace

struct FontAtlas::Impl {
    Font fonts[2];
    std::unordered_map<uint64_t, Baked> baked;
    std::vector<Page> pages;
    // The handles of pages in the same order, kept so that pages() can return them by reference.
    std::vector<uint32_t> handles;
    std::vector<uint32_t> spare;  // wiped pages waiting to be used again
    std::vector<uint32_t> cps;
    std::vector<Line> lines;
    std::vector<uint8_t> scratch;

    Font* font(bool bold) {
        Font& f = fonts[bold ? 1 : 0];
        return f.load(bold ? CRUDEHAUL_FONT_BOLD : CRUDEHAUL_FONT) ? &f : nullptr;
    }

    // Finds room for a w x h box; false only if it can never fit a page.
    bool place(int w, int h, int& pageIndex, int& x, int& y) {
        // This check also ends the recursion below: whatever passes it, up to 511 x 511, fits on
        // an empty page.
        if (w + kPadding > kPageSize || h + kPadding > kPageSize) return false;
        for (size_t p = 0; p < pages.size(); ++p) {
            Page& page = pages[p];
            for (Shelf& s : page.shelves) {
                // A shelf may be somewhat taller than the glyph, but not so tall that much is
                // wasted: a height of 12 accepts shelves of 12 to 18.
                if (s.height >= h && s.height <= h + h / 3 + 2 && s.x + w + kPadding <= kPageSize) {
                    pageIndex = int(p);
                    x = s.x;
                    y = s.y;
                    s.x += w + kPadding;
                    return true;
                }
            }
            if (page.bottom + h + kPadding <= kPageSize) {
                page.shelves.push_back({page.bottom, h, w + kPadding});
                pageIndex = int(p);
                x = 0;
                y = page.bottom;
                page.bottom += h + kPadding;
                return true;
            }
        }
        Page page;
        // Spares are used up first. That also keeps the names unique: create runs when every page
        // made so far is in pages, so its size is a number not yet taken.
        if (!spare.empty()) {
            page.handle = spare.back();
            spare.pop_back();
        } else {
            page.handle = TextureCache::instance().create("@font/" + std::to_string(pages.size()), kPageSize,
                                                           kPageSize, true);
        }
        pages.push_back(page);
        handles.push_back(page.handle);
        return place(w, h, pageIndex, x, y);
    }

    const Baked& glyph(Font& f, bool bold, int px, uint32_t cp, int glyphIndex) {
        // Bold sits at bit 56, the pixel size from bit 32 and the codepoint in the low 32 bits, so
        // the fields cannot overlap for sizes up to kMaxPixelSize.
        uint64_t key = (uint64_t(bold) << 56) | (uint64_t(px) << 32) | cp;
        auto it = baked.find(key);
        if (it != baked.end()) return it->second;
        Baked b;
        float s = f.scale(float(px));
        int x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(&f.info, glyphIndex, s, s, &b.x0, &b.y0, &x1, &y1);
        b.w = x1 - b.x0;
        b.h = y1 - b.y0;
        int pageIndex = 0, x = 0, y = 0;
        if (b.w > 0 && b.h > 0 && place(b.w, b.h, pageIndex, x, y)) {
            scratch.assign(size_t(b.w) * size_t(b.h), 0);
            stbtt_MakeGlyphBitmap(&f.info, scratch.data(), b.w, b.h, b.w, s, s, glyphIndex);
            // Looked up by index after place has returned, because adding a page may move the
            // vector's elements.
            Page& page = pages[size_t(pageIndex)];
            Texture* tex = TextureCache::instance().edit(page.handle);
            for (int row = 0; row < b.h; ++row) {
                // One byte per pixel with kPageSize bytes per row: x = 10, row 3 starts at 3 * 512
                // + 10 = 1546.
                uint8_t* dst = tex->pixels.data() + size_t(y + row) * kPageSize + size_t(x);
                const uint8_t* src = scratch.data() + size_t(row) * size_t(b.w);
                std::copy(src, src + b.w, dst);
            }
            TextureCache::instance().touch(page.handle);
            b.texture = page.handle;
            b.uvMin = vec2(float(x), float(y)) / float(kPageSize);
            b.uvMax = vec2(float(x + b.w), float(y + b.h)) / float(kPageSize);
        } else {
            // The empty result is cached too, so a space or an oversized glyph is not tried again.
            b.w = b.h = 0;  // blank (space) or too big to bake
        }
        return baked.emplace(key, b).first->second;
    }

    // Splits cps into lines at '\n' and, with wrapUnits > 0, at spaces (or
    // inside a word longer than the line). Widths in font units.
    void breakLines(Font& f, float wrapUnits) {
        lines.clear();
        Line line;
        line.begin = 0;
        float width = 0;
        int prev = -1;
        // SIZE_MAX means the current line has no space to break at.
        size_t lastSpace = SIZE_MAX;
        float widthAtSpace = 0;
        auto finish = [&](size_t end, float w) {
            line.end = end;
            line.width = w;
            lines.push_back(line);
        };
        for (size_t i = 0; i < cps.size(); ++i) {
            uint32_t cp = cps[i];
            if (cp == '\n') {
                // The newline belongs to neither line. Text ending in one gets an empty last line
                // from the final finish.
                finish(i, width);
                line.begin = i + 1;
                width = 0;
                prev = -1;
                lastSpace = SIZE_MAX;
                continue;
            }
            const Font::Metrics& m = f.of(cp);
            float add = float(m.advance) + (prev >= 0 ? float(f.kern(prev, m.glyph)) : 0.0f);
            // Spaces may hang over the limit without causing a break. Requiring i > line.begin
            // puts at least one codepoint on each line, even where a glyph is wider than the
            // limit.
            if (wrapUnits > 0 && cp != ' ' && width + add > wrapUnits && i > line.begin) {
                if (lastSpace != SIZE_MAX) {
                    // With every advance 10, no kerning and a limit of 50, "ab cdef" overflows at
                    // 'e': "ab" is stored with width 20, 'c' and 'd' are measured again as 20, and
                    // the second line ends at 40.
                    finish(lastSpace, widthAtSpace);
                    line.begin = lastSpace + 1;
                    // Width of what follows the space, measured again from scratch.
                    width = 0;
                    prev = -1;
                    for (size_t k = line.begin; k < i; ++k) {
                        const Font::Metrics& mk = f.of(cps[k]);
                        width += float(mk.advance) + (prev >= 0 ? float(f.kern(prev, mk.glyph)) : 0.0f);
                        prev = mk.glyph;
                    }
                } else {
                    finish(i, width);
                    line.begin = i;
                    width = 0;
                    prev = -1;
                }
                lastSpace = SIZE_MAX;
                // The codepoint before this one may have changed or gone, so its kerning is worked
                // out again.
                add = float(m.advance) + (prev >= 0 ? float(f.kern(prev, m.glyph)) : 0.0f);
            }
            if (cp == ' ') {
                lastSpace = i;
                // Taken before the space is added, so a line broken here is centred or
                // right-aligned by its visible text.
                widthAtSpace = width;
            }
            width += add;
            prev = m.glyph;
        }
        finish(cps.size(), width);
    }
};

FontAtlas& FontAtlas::instance() {
    static FontAtlas atlas;
    return atlas;
}

namespace {
const Backend<Fonts>::Registration reg([]() -> Fonts& { return FontAtlas::instance(); });
}  // namespace

FontAtlas::FontAtlas() : impl_(std::make_unique<Impl>()) {}
// Defined where Impl is complete, as unique_ptr needs in order to delete it.
FontAtlas::~FontAtlas() = default;

bool FontAtlas::available(bool bold) { return impl_->font(bold) != nullptr; }

float FontAtlas::lineHeight(float pixelSize, bool bold) {
    Font* f = impl_->font(bold);
    if (!f) return 0;
    // descent is negative below the baseline, so subtracting it adds: 900 + 300 + 0 units at 0.02
    // is 24 px.
    return float(f->ascent - f->descent + f->lineGap) * f->scale(pixelSize);
}

vec2 FontAtlas::measure(std::string_view utf8, const TextStyle& style, float wrapWidth) {
    Font* f = impl_->font(style.bold);
    if (!f || utf8.empty() || style.pixelSize <= 0) return vec2(0.0f);
    float s = f->scale(style.pixelSize);
    decodeUtf8(utf8, impl_->cps);
    // The limit is turned into font units to match breakLines, 100 px at 0.02 being 5000; 0 turns
    // wrapping off.
    impl_->breakLines(*f, style.wrap && wrapWidth > 0 ? wrapWidth / s : 0.0f);
    float widest = 0;
    for (const Line& l : impl_->lines) widest = std::max(widest, l.width);
    return vec2(widest * s, float(impl_->lines.size()) * lineHeight(style.pixelSize, style.bold) * style.lineSpacing);
}

// Appends to out without clearing it, so several texts can share one list.
void FontAtlas::layout(std::string_view utf8, const TextStyle& style, vec2 boxMin, vec2 boxMax,
                       std::vector<GlyphQuad>& out) {
    Font* f = impl_->font(style.bold);
    if (!f || utf8.empty()) return;
    // Glyphs are baked at whole pixel sizes, so 12.4 is laid out as 12; anything that rounds to 0
    // draws nothing.
    int px = std::clamp(int(std::lround(style.pixelSize)), 0, kMaxPixelSize);
    if (px <= 0) return;
    float s = f->scale(float(px));
    decodeUtf8(utf8, impl_->cps);
    float boxW = boxMax.x - boxMin.x;
    impl_->breakLines(*f, style.wrap && boxW > 0 ? boxW / s : 0.0f);

    float ascent = float(f->ascent) * s;
    float lineH = float(f->ascent - f->descent + f->lineGap) * s * style.lineSpacing;
    float blockH = float(impl_->lines.size()) * lineH;
    float top = boxMin.y;
    if (style.valign == TextVAlign::Middle) top = (boxMin.y + boxMax.y - blockH) * 0.5f;
    if (style.valign == TextVAlign::Bottom) top = boxMax.y - blockH;

    for (size_t li = 0; li < impl_->lines.size(); ++li) {
        const Line& line = impl_->lines[li];
        float width = line.width * s;
        float pen = boxMin.x;
        if (style.align == TextAlign::Center) pen = (boxMin.x + boxMax.x - width) * 0.5f;
        if (style.align == TextAlign::Right) pen = boxMax.x - width;
        // A whole-pixel baseline maps the baked bitmap one to one onto the screen and keeps the
        // line's glyphs level.
        float baseline = std::round(top + float(li) * lineH + ascent);
        pen = std::round(pen);
        int prev = -1;
        for (size_t i = line.begin; i < line.end; ++i) {
            uint32_t cp = impl_->cps[i];
            const Font::Metrics& m = f->of(cp);
            if (prev >= 0) pen += float(f->kern(prev, m.glyph)) * s;
            const Baked& b = impl_->glyph(*f, style.bold, px, cp, m.glyph);
            if (b.w > 0) {
                GlyphQuad q;
                // The pen is rounded for the quad alone and keeps its fraction, so rounding errors
                // do not add up along the line.
                q.min = vec2(std::round(pen) + float(b.x0), baseline + float(b.y0));
                q.max = q.min + vec2(float(b.w), float(b.h));
                q.uvMin = b.uvMin;
                q.uvMax = b.uvMax;
                q.texture = b.texture;
                out.push_back(q);
            }
            pen += float(m.advance) * s;
            prev = m.glyph;
        }
    }
}

const std::vector<uint32_t>& FontAtlas::pages() const { return impl_->handles; }

// All or nothing: above maxPages every page is emptied, not just the excess. True means that quads
// made earlier now point at wiped pixels.
bool FontAtlas::trim(size_t maxPages) {
    if (impl_->pages.size() <= maxPages) return false;
    impl_->baked.clear();
    TextureCache& cache = TextureCache::instance();
    for (Page& p : impl_->pages) {
        Texture* t = cache.edit(p.handle);
        // Glyphs write just their own box, so without this wipe old pixels would show in the
        // padding of a reused page.
        std::fill(t->pixels.begin(), t->pixels.end(), uint8_t(0));
        cache.touch(p.handle);
        impl_->spare.push_back(p.handle);
    }
    impl_->pages.clear();
    impl_->handles.clear();
    return true;
}

}  // namespace ch
