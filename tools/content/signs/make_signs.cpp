// Renders the road and place signs listed in content/source/signs.yaml into
// PNGs (sign_NAME.png), one texel per 1/128 m of board. The output depends on
// the list and the font alone, so the committed textures can be checked by
// rendering again and comparing bytes.
//
//   crudehaul_signs SIGNS.yaml OUTDIR
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef CRUDEHAUL_FONT_BOLD
// A build may define another path. The letter shapes and widths come from this font, so changing
// it changes the rendered bytes.
#define CRUDEHAUL_FONT_BOLD "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif

namespace {

// Sizes in metres are multiplied by this and rounded: the shortest side allowed, 0.25 m, gives 32
// texels and the longest, 16 m, gives 2048.
constexpr float kPixelsPerMetre = 128.0f;

struct Rgb {
    unsigned char r, g, b;
};

struct Style {
    Rgb background, text;
};

// Road-sign colours: primary routes white on green, other roads white on
// blue, local places black on white, works and private sites black on yellow.
const std::map<std::string, Style> kStyles = {
    {"green", {{0x00, 0x6b, 0x3f}, {0xff, 0xff, 0xff}}},
    {"blue", {{0x1b, 0x4f, 0x9c}, {0xff, 0xff, 0xff}}},
    {"white", {{0xf4, 0xf4, 0xef}, {0x14, 0x14, 0x14}}},
    {"yellow", {{0xf6, 0xc1, 0x00}, {0x14, 0x14, 0x14}}},
    {"red", {{0xc4, 0x1e, 0x24}, {0xff, 0xff, 0xff}}},
    {"brown", {{0x6a, 0x3b, 0x1c}, {0xff, 0xff, 0xff}}},
};

enum class Arrow { None, Left, Right, Ahead };

// One checked entry of the list. The arrow may be left out and stays None; parseSign refuses a
// sign that lacks any of the other fields.
struct Sign {
    std::string name;
    std::vector<std::string> lines;
    Arrow arrow = Arrow::None;
    Style style{};
    float width = 0, height = 0;  // metres
};

// The one exception type main catches, so failures from yaml-cpp, the font and the PNG writer are
// turned into it, with a message ready to print.
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// yaml-cpp counts lines and columns from 0 and editors from 1, hence the additions.
std::string where(const std::string& file, const YAML::Node& n) {
    const YAML::Mark m = n.Mark();
    return file + ":" + std::to_string(m.line + 1) + ":" + std::to_string(m.column + 1) + ": ";
}

// An unquoted number is a scalar too, so a line written as 95 passes and is drawn as the text
// "95".
std::string text(const std::string& file, const YAML::Node& n, const char* what) {
    if (!n.IsScalar()) throw Error(where(file, n) + what + " must be a text");
    return n.Scalar();
}

// Takes the keys in any order, checking each value as it is met, and looks for missing ones only
// after the loop. `names` is shared by the calls for one list, which is how a repeated name is
// noticed.
Sign parseSign(const std::string& file, const YAML::Node& n, std::set<std::string>& names) {
    if (!n.IsMap()) throw Error(where(file, n) + "a sign is a map with name, lines, arrow, style and size");
    Sign s;
    bool haveStyle = false, haveSize = false;
    for (auto it = n.begin(); it != n.end(); ++it) {
        const std::string key = it->first.as<std::string>("");
        const YAML::Node v = it->second;
        if (key == "name") {
            s.name = text(file, v, "name");
            // The name becomes part of the output path in main, so this small alphabet keeps
            // slashes and dots out of it. all_of is true for an empty text, so that case is tested
            // separately.
            const bool plain = !s.name.empty() && std::all_of(s.name.begin(), s.name.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
            });
            if (!plain) throw Error(where(file, v) + "name must be lower-case letters, digits and '_', not \"" + s.name + "\"");
            // Two signs of one name would write the same PNG, the later over the earlier.
            if (!names.insert(s.name).second) throw Error(where(file, v) + "a second sign named \"" + s.name + "\"");
        } else if (key == "lines") {
            // render divides the text height by the number of lines, so an empty list must not get
            // through.
            if (!v.IsSequence() || v.size() == 0 || v.size() > 3)
                throw Error(where(file, v) + "lines must be a list of 1 to 3 texts");
            for (const YAML::Node& l : v) {
                s.lines.push_back(text(file, l, "a line"));
                if (s.lines.back().empty()) throw Error(where(file, l) + "a line must not be empty");
            }
        } else if (key == "arrow") {
            const std::string a = text(file, v, "arrow");
            if (a == "none") s.arrow = Arrow::None;
            else if (a == "left") s.arrow = Arrow::Left;
            else if (a == "right") s.arrow = Arrow::Right;
            else if (a == "ahead") s.arrow = Arrow::Ahead;
            else throw Error(where(file, v) + "arrow must be left, right, ahead or none, not \"" + a + "\"");
        } else if (key == "style") {
            const std::string st = text(file, v, "style");
            const auto found = kStyles.find(st);
            if (found == kStyles.end())
                throw Error(where(file, v) + "style must be green, blue, white, yellow, red or brown, not \"" + st + "\"");
            s.style = found->second;
            // A flag is needed because the default Style is a valid pair of colours and cannot
            // show that the key was absent.
            haveStyle = true;
        } else if (key == "size") {
            if (!v.IsSequence() || v.size() != 2) throw Error(where(file, v) + "size must be [width, height] in metres");
            // as<float> throws yaml-cpp's own exception for text that is no number; it is turned
            // into an Error here so that the message carries the place in the file.
            try {
                s.width = v[0].as<float>();
                s.height = v[1].as<float>();
            } catch (const YAML::Exception&) {
                throw Error(where(file, v) + "size must be [width, height] in metres");
            }
            // Written as a negated "is in range" so that NaN is refused as well: each comparison
            // with it is false, and the negation makes the whole test true.
            if (!(s.width >= 0.25f && s.width <= 16.0f && s.height >= 0.25f && s.height <= 8.0f))
                throw Error(where(file, v) + "size must lie between [0.25, 0.25] and [16, 8] metres");
            haveSize = true;
        } else {
            throw Error(where(file, it->first) + "unknown key '" + key + "' (expected name, lines, arrow, style, size)");
        }
    }
    if (s.name.empty()) throw Error(where(file, n) + "sign without 'name'");
    if (s.lines.empty()) throw Error(where(file, n) + "sign \"" + s.name + "\" without 'lines'");
    if (!haveStyle) throw Error(where(file, n) + "sign \"" + s.name + "\" without 'style'");
    if (!haveSize) throw Error(where(file, n) + "sign \"" + s.name + "\" without 'size'");
    return s;
}

std::vector<Sign> parseSigns(const std::string& file) {
    YAML::Node doc;
    try {
        doc = YAML::LoadFile(file);
    } catch (const YAML::BadFile&) {
        // An unreadable file has no position to report, unlike the syntax error below, which
        // carries its own mark.
        throw Error(file + ": cannot open the sign list");
    } catch (const YAML::ParserException& e) {
        throw Error(file + ":" + std::to_string(e.mark.line + 1) + ":" + std::to_string(e.mark.column + 1) + ": " + e.msg);
    }
    if (!doc.IsMap() || doc.size() != 1 || !doc["signs"].IsSequence())
        throw Error(where(file, doc) + "a sign list is a map with one key, 'signs': a list of signs");
    // Lives for the whole list, so names are compared across all its signs.
    std::set<std::string> names;
    std::vector<Sign> out;
    for (const YAML::Node& n : doc["signs"]) out.push_back(parseSign(file, n, names));
    return out;
}

// One byte of ink a texel, composited over the background at the end.
struct Ink {
    int w, h;
    // Rows one after another from the top, w bytes each; 0 is pure background and 255 pure text
    // colour.
    std::vector<unsigned char> a;
    // Drops texels outside the board, so the drawing functions need not clip. Where shapes overlap
    // the stronger ink stays: 60 put over 100 leaves 100, so the soft edge of one glyph cannot eat
    // into its neighbour.
    void put(int x, int y, int v) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        unsigned char& d = a[size_t(y) * size_t(w) + size_t(x)];
        d = (unsigned char)std::max<int>(d, std::clamp(v, 0, 255));
    }
};

// Decodes UTF-8; bad bytes read as '?'.
std::vector<int> codepoints(const std::string& s) {
    std::vector<int> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = (unsigned char)s[i];
        // n is the number of bytes that follow the lead byte, read from its top bits: 0xC3 >> 5 is
        // 6, so one follows. -1 marks a byte that cannot start a character.
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A sequence cut off by the end of the text counts as bad too. Only one byte is skipped,
        // so reading resumes at the very next one.
        if (n < 0 || (n > 0 && i + size_t(n) >= s.size())) {
            out.push_back('?');
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1f for n = 1, 0x0f for 2, 0x07 for 3. For C3
        // A9 that leaves 3, and the loop makes (3 << 6) | 0x29 = 0xE9, an e with an acute accent.
        int cp = n == 0 ? c : c & (0x3f >> n);
        for (int k = 1; k <= n; ++k) cp = (cp << 6) | ((unsigned char)s[i + size_t(k)] & 0x3f);
        out.push_back(cp);
        i += size_t(n) + 1;
    }
    return out;
}

// Adds up advances and kerning exactly as drawLine moves its pen; the two must stay in step, or
// centred lines drift and fitted ones overrun.
float lineWidth(const stbtt_fontinfo& font, const std::vector<int>& cps, float scale) {
    float x = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        int advance, bearing;
        stbtt_GetCodepointHMetrics(&font, cps[i], &advance, &bearing);
        x += float(advance) * scale;
        // Kerning belongs to a pair, so the last letter has none.
        if (i + 1 < cps.size()) x += float(stbtt_GetCodepointKernAdvance(&font, cps[i], cps[i + 1])) * scale;
    }
    return x;
}

// x is the pen's start at the left and baseline the row the letters stand on, both in texels with
// y growing downwards.
void drawLine(Ink& ink, const stbtt_fontinfo& font, const std::vector<int>& cps, float scale, float x, float baseline) {
    std::vector<unsigned char> glyph;
    for (size_t i = 0; i < cps.size(); ++i) {
        // The fraction of the pen position goes to the rasteriser instead of being rounded away,
        // which keeps the spacing even: at x = 10.25 the glyph is drawn from column 10 with a
        // shift of 0.25.
        const float shift = x - std::floor(x);
        int x0, y0, x1, y1;
        stbtt_GetCodepointBitmapBoxSubpixel(&font, cps[i], scale, scale, shift, 0, &x0, &y0, &x1, &y1);
        const int gw = x1 - x0, gh = y1 - y0;
        // A space has no bitmap but still moves the pen below.
        if (gw > 0 && gh > 0) {
            glyph.assign(size_t(gw) * size_t(gh), 0);
            stbtt_MakeCodepointBitmapSubpixel(&font, glyph.data(), gw, gh, gw, scale, scale, shift, 0, cps[i]);
            // The box is relative to the pen, with y0 negative above the baseline. The baseline is
            // rounded to a whole row so that all letters of a line share it: 40.6 becomes 41, and
            // a glyph with y0 = -20 starts at row 21.
            const int ox = int(std::floor(x)) + x0, oy = int(std::lround(baseline)) + y0;
            for (int gy = 0; gy < gh; ++gy)
                for (int gx = 0; gx < gw; ++gx) ink.put(ox + gx, oy + gy, glyph[size_t(gy) * size_t(gw) + size_t(gx)]);
        }
        int advance, bearing;
        stbtt_GetCodepointHMetrics(&font, cps[i], &advance, &bearing);
        x += float(advance) * scale;
        if (i + 1 < cps.size()) x += float(stbtt_GetCodepointKernAdvance(&font, cps[i], cps[i + 1])) * scale;
    }
}

// Even-odd test: counts the edges crossed by a ray from the point towards +x, an odd count meaning
// inside. In a unit square the point (0.5, 0.5) crosses only the edge at x = 1.
bool inside(const std::vector<std::array<float, 2>>& poly, float x, float y) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const auto& a = poly[i];
        const auto& b = poly[j];
        // Comparing both ends with the same strict test counts a corner shared by two edges once,
        // and skips level edges, for which the division would be by zero.
        if ((a[1] > y) != (b[1] > y) && x < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0]) in = !in;
    }
    return in;
}

// A filled polygon, 4 x 4 samples a texel for smooth edges.
void fill(Ink& ink, const std::vector<std::array<float, 2>>& poly) {
    // The bounds start inside out so that the first point sets all four.
    float lx = 1e9f, ly = 1e9f, hx = -1e9f, hy = -1e9f;
    for (const auto& p : poly) {
        lx = std::min(lx, p[0]), ly = std::min(ly, p[1]), hx = std::max(hx, p[0]), hy = std::max(hy, p[1]);
    }
    for (int y = int(std::floor(ly)); y <= int(std::ceil(hy)); ++y)
        for (int x = int(std::floor(lx)); x <= int(std::ceil(hx)); ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) hits += inside(poly, float(x) + (float(sx) + 0.5f) / 4, float(y) + (float(sy) + 0.5f) / 4);
            // Coverage out of 16 samples becomes ink: 16 hits give 255 and 8 give 127. Texels
            // without a hit are left alone.
            if (hits) ink.put(x, y, hits * 255 / 16);
        }
}

// The arrow in the square [x, x + side] x [y, y + side], pointing right, left or up.
void drawArrow(Ink& ink, Arrow arrow, float x, float y, float side) {
    // Outline of the right-pointing arrow in a unit square with y down: the shaft on the left, the
    // tip at (0.94, 0.5). The other directions are derived from it, so a new shape is needed only
    // here.
    static const std::vector<std::array<float, 2>> right = {{0.06f, 0.39f}, {0.52f, 0.39f}, {0.52f, 0.14f}, {0.94f, 0.5f},
                                                            {0.52f, 0.86f}, {0.52f, 0.61f}, {0.06f, 0.61f}};
    std::vector<std::array<float, 2>> poly;
    for (const auto& p : right) {
        float u = p[0], v = p[1];
        if (arrow == Arrow::Left) u = 1 - u;
        // Swapping the axes points the arrow down and the flip turns it up: the tip (0.94, 0.5)
        // goes to (0.5, 0.94) and then to (0.5, 0.06), near the top.
        if (arrow == Arrow::Ahead) std::swap(u, v), v = 1 - v;
        poly.push_back({x + u * side, y + v * side});
    }
    fill(ink, poly);
}

// Four bars of thickness t, all inside the given rectangle. They overlap at the corners, which
// does no harm because Ink keeps the larger value there.
void strokeRect(Ink& ink, float x0, float y0, float x1, float y1, float t) {
    fill(ink, {{x0, y0}, {x1, y0}, {x1, y0 + t}, {x0, y0 + t}});
    fill(ink, {{x0, y1 - t}, {x1, y1 - t}, {x1, y1}, {x0, y1}});
    fill(ink, {{x0, y0}, {x0 + t, y0}, {x0 + t, y1}, {x0, y1}});
    fill(ink, {{x1 - t, y0}, {x1, y0}, {x1, y1}, {x1 - t, y1}});
}

// Draws border, arrow and text as ink, then mixes the two colours. The arrow must come before the
// text because it narrows the space the letters are fitted to. w and h are results, the picture's
// size in texels.
std::vector<unsigned char> render(const Sign& s, const stbtt_fontinfo& font, int& w, int& h) {
    w = int(std::lround(s.width * kPixelsPerMetre));
    h = int(std::lround(s.height * kPixelsPerMetre));
    Ink ink{w, h, std::vector<unsigned char>(size_t(w) * size_t(h), 0)};
    // Border line inset from the edge, as on real boards; in metres so every
    // sign's border reads alike.
    const float inset = 0.05f * kPixelsPerMetre, stroke = 0.04f * kPixelsPerMetre;
    strokeRect(ink, inset, inset, float(w) - inset, float(h) - inset, stroke);
    // Text and arrow keep clear of the border by 0.07 m: 6.4 + 5.12 + 8.96 = 20.48 texels from
    // each edge.
    const float pad = inset + stroke + 0.07f * kPixelsPerMetre;
    float tx0 = pad, tx1 = float(w) - pad;
    const float ty0 = pad, ty1 = float(h) - pad;
    if (s.arrow != Arrow::None) {
        // The arrow is as tall as the text area but at most 1.2 m, and is centred in height when
        // that limit applies. On a board 1 m high the side is 128 - 40.96 = 87.04 texels.
        const float side = std::min(ty1 - ty0, 1.2f * kPixelsPerMetre);
        const float ay = (ty0 + ty1 - side) * 0.5f;
        // A right arrow stands at the right end, left and ahead arrows at the left. The text area
        // loses the arrow's side and a gap of 0.06 m, so lines are centred in what remains, not on
        // the board.
        if (s.arrow == Arrow::Right) {
            drawArrow(ink, s.arrow, tx1 - side, ay, side);
            tx1 -= side + 0.06f * kPixelsPerMetre;
        } else {
            drawArrow(ink, s.arrow, tx0, ay, side);
            tx0 += side + 0.06f * kPixelsPerMetre;
        }
    }
    // Biggest letters that fit: capitals fill 64 % of a line's pitch, and the
    // widest line fits the text area.
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
    int cx0, cy0, cx1, cy1;
    // Font units count up from the baseline, on which 'H' stands, so the top of its box is the
    // height of a capital.
    stbtt_GetCodepointBox(&font, 'H', &cx0, &cy0, &cx1, &cy1);
    const float n = float(s.lines.size());
    const float pitch = (ty1 - ty0) / n;
    float scale = pitch * 0.64f / float(cy1);
    std::vector<std::vector<int>> cps;
    for (const std::string& l : s.lines) cps.push_back(codepoints(l));
    float widest = 0;
    for (const auto& c : cps) widest = std::max(widest, lineWidth(font, c, scale));
    // Width grows in proportion to scale, so one correction is enough: a widest line of 300 texels
    // in an area of 240 multiplies the scale by 0.8. All lines share the result.
    if (widest > tx1 - tx0) scale *= (tx1 - tx0) / widest;
    const float cap = float(cy1) * scale;
    const float blockGap = pitch - cap;  // space between lines' capitals when the height limits
    // The gap is limited to 0.6 of a capital so that lines shrunk to fit the width stay together.
    // With a pitch of 100, capitals of 64 leave a gap of 36 and a step of 100; shrunk to 32, they
    // get a gap of 19.2 and a step of 51.2.
    const float block = cap * n + (n - 1) * std::min(blockGap, cap * 0.6f);
    // A single line has no step, and the test avoids dividing by zero.
    const float step = n > 1 ? (block - cap) / (n - 1) : 0;
    // The block of capitals is centred in height; the first baseline lies one capital below its
    // top.
    float baseline = (ty0 + ty1 - block) * 0.5f + cap;
    for (const auto& c : cps) {
        // Measured again because the scale may have changed since the widest line was found.
        const float lw = lineWidth(font, c, scale);
        drawLine(ink, font, c, scale, (tx0 + tx1 - lw) * 0.5f, baseline);
        baseline += step;
    }
    std::vector<unsigned char> rgb(size_t(w) * size_t(h) * 3);
    const Rgb bg = s.style.background, fg = s.style.text;
    for (size_t i = 0; i < ink.a.size(); ++i) {
        const int a = ink.a[i];
        // Integer mix of the two colours, with 127 added to round to the nearest value. Ink 0
        // gives the background and 255 the text colour exactly; 128 between 27 and 255 gives 141.
        rgb[i * 3 + 0] = (unsigned char)((bg.r * (255 - a) + fg.r * a + 127) / 255);
        rgb[i * 3 + 1] = (unsigned char)((bg.g * (255 - a) + fg.g * a + 127) / 255);
        rgb[i * 3 + 2] = (unsigned char)((bg.b * (255 - a) + fg.b * a + 127) / 255);
    }
    return rgb;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SIGNS.yaml OUTDIR\n", argv[0]);
        return 2;
    }
    try {
        // The whole list is checked before anything is drawn, so a mistake in it leaves the output
        // folder untouched.
        const std::vector<Sign> signs = parseSigns(argv[1]);
        std::ifstream in(CRUDEHAUL_FONT_BOLD, std::ios::binary);
        // stb_truetype keeps a pointer into these bytes instead of copying them, so the buffer
        // must outlive `font`. The extra brackets stop the line from being read as a function
        // declaration.
        const std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        stbtt_fontinfo font;
        // The test for an empty buffer comes first, because finding the font's offset already
        // reads from the data.
        if (ttf.empty() || !stbtt_InitFont(&font, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)))
            throw Error(std::string(CRUDEHAUL_FONT_BOLD) + ": cannot read the font (install fonts-dejavu-core)");
        for (const Sign& s : signs) {
            int w, h;
            const std::vector<unsigned char> rgb = render(s, font, w, h);
            const std::string out = std::string(argv[2]) + "/sign_" + s.name + ".png";
            // The last argument is the length of a row in bytes, three a texel without padding. A
            // failed write ends the run, and signs written before it stay on disk.
            if (!stbi_write_png(out.c_str(), w, h, 3, rgb.data(), w * 3)) throw Error(out + ": cannot write");
        }
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    return 0;
}
