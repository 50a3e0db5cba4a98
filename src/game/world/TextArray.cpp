#include "game/world/TextArray.h"

#include <cstdint>
#include <vector>

#include "core/Object.h"
#include "core/Registry.h"
#include "core/ui/UIText.h"

namespace ch {

namespace {
const Registration<TextArray> reg("TextArray", [](auto& c) {
    c.field("letterPause", &TextArray::letterPause).handler("t1", &TextArray::t1).invokes("t1");
});

// UI texts are UTF-8. Typing goes by UTF-16 code units, so a half-typed pair
// leaves a lone surrogate in the text; it is kept as its own three-byte form
// and joined with its other half into one four-byte character when that
// arrives. Bytes that are no UTF-8 read as U+FFFD.
std::vector<uint16_t> codeUnits(const std::string& s) {
    std::vector<uint16_t> out;
    size_t i = 0;
    while (i < s.size()) {
        const auto b = uint8_t(s[i]);
        int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        uint32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1Fu) : extra == 2 ? (b & 0x0Fu) : (b & 0x07u);
        ++i;
        bool ok = extra >= 0;
        for (int k = 0; ok && k < extra; ++k, ++i) {
            ok = i < s.size() && (uint8_t(s[i]) & 0xC0) == 0x80;
            if (ok) cp = (cp << 6) | (uint8_t(s[i]) & 0x3Fu);
        }
        if (!ok || cp > 0x10FFFF) cp = 0xFFFD;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(uint16_t(0xD800 + (cp >> 10)));
            out.push_back(uint16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(uint16_t(cp));
        }
    }
    return out;
}

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

std::string utf8(const std::vector<uint16_t>& units) {
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        const uint32_t u = units[i];
        const bool pair = u >= 0xD800 && u < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
                          units[i + 1] < 0xE000;
        if (pair) {
            appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00u));
            ++i;
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}
}  // namespace

// The designer's pause never reaches the typing: it is -1 before t1 runs.
void TextArray::start() {
    invoke("t1", 0.1f);
    letterPause = -1;
}

void TextArray::t1() {
    textComp = object().get<UIText>();
    message = textComp->text;
    textComp->text.clear();
    startRoutine(typeText());
}

Routine TextArray::typeText() {
    const std::vector<uint16_t> units = codeUnits(message);
    for (size_t index = 0; index < units.size(); ++index) {
        // Appended to whatever the text is now: a text changed meanwhile keeps its change.
        std::vector<uint16_t> now = codeUnits(textComp->text);
        now.push_back(units[index]);
        textComp->text = utf8(now);
        co_await nextFrame();
        co_await waitSeconds(letterPause);
    }
}

}  // namespace ch
