/*
 * Registers the text component's fields by name and measures its text block by handing the font
 * code a style built from them.
 */
#include "core/ui/UIText.h"

#include "core/Registry.h"
#include "core/ui/Fonts.h"

namespace ch {

namespace {
const Registration<UIText> reg("UIText", [](auto& c) {
    c.field("text", &UIText::text)
        .field("fontSize", &UIText::fontSize)
        .color("color", &UIText::color)
        .field("align", &UIText::align)
        .field("valign", &UIText::valign)
        .field("bold", &UIText::bold)
        .field("shadow", &UIText::shadow)
        .field("wrap", &UIText::wrap)
        .field("lineSpacing", &UIText::lineSpacing);
});
}  // namespace

vec2 UIText::measure(float wrapWidth) const {
    TextStyle style;
    // The size goes in as reference pixels, unscaled, so the result does not depend on screen
    // resolution; alignment and shadow are not passed and cannot change it.
    style.pixelSize = fontSize;
    style.bold = bold;
    style.wrap = wrap;
    style.lineSpacing = lineSpacing;
    return Fonts::get().measure(text, style, wrapWidth);
}

}  // namespace ch
