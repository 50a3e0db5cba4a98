#include "core/PrintableText.h"

#include <cstdint>

#include "core/Numbers.h"

namespace ch {

namespace {

// Length of the well-formed UTF-8 sequence at `s` (no overlong forms, no
// surrogates, nothing past U+10FFFF), or 0.
size_t utf8Length(std::string_view s) {
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(0);
    size_t n;
    uint32_t lo = 0x80, hi = 0xbf;  // allowed range of the second byte
    if (c >= 0xc2 && c <= 0xdf) {
        n = 2;
    } else if (c >= 0xe0 && c <= 0xef) {
        n = 3;
        if (c == 0xe0) lo = 0xa0;
        if (c == 0xed) hi = 0x9f;
    } else if (c >= 0xf0 && c <= 0xf4) {
        n = 4;
        if (c == 0xf0) lo = 0x90;
        if (c == 0xf4) hi = 0x8f;
    } else {
        return 0;
    }
    if (s.size() < n || b(1) < lo || b(1) > hi) return 0;
    for (size_t i = 2; i < n; ++i)
        if (b(i) < 0x80 || b(i) > 0xbf) return 0;
    return n;
}

constexpr size_t kLongNumber = 24;  // longer than a double written in full ("-1.2345678901234567e-308")
constexpr size_t kQuotedBytes = 80;

}  // namespace

std::string printableText(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += char(c);
            ++i;
            continue;
        }
        // C1 controls (U+0080 to U+009F) are well-formed but move a terminal as C0 ones do.
        const size_t n = c >= 0x80 ? utf8Length(text.substr(i)) : 0;
        if (n > 0 && !(c == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0)) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 15];
        ++i;
    }
    return out;
}

std::string quotedText(std::string_view text) {
    if (text.size() > kLongNumber)
        if (const auto v = parseNumber(text)) return formatGeneral(*v, 6);
    if (text.size() <= kQuotedBytes) return "\"" + printableText(text) + "\"";
    // Cut on a character boundary: UTF-8 continuation bytes are 10xxxxxx.
    size_t cut = kQuotedBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) --cut;
    return "\"" + printableText(text.substr(0, cut)) + "...\" (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace ch
