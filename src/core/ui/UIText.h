#pragma once
// Text laid out in the element's rect (or its parent's, without a UI rect).
// Glyphs are rasterised at the size they reach on screen, so text is crisp at
// every resolution.
#include <string>

#include "core/Component.h"

namespace ch {

class UIText : public Component {
public:
    std::string text;
    float fontSize = 28;            // em size in reference pixels
    vec4 color{1.0f};
    std::string align = "center";   // "left", "center", "right"
    std::string valign = "middle";  // "top", "middle", "bottom"
    bool bold = false;
    bool shadow = false;            // a soft dark copy under the text, for text over the world
    bool wrap = false;              // break lines at spaces to fit the rect width
    float lineSpacing = 1.0f;       // multiple of the font's line height

    // Size of the text block in reference pixels; wrapWidth > 0 with `wrap`
    // measures it wrapped at that width.
    vec2 measure(float wrapWidth = 0) const;
};

}  // namespace ch
