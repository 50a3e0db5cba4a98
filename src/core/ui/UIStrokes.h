#pragma once
// Lines drawn in the element's rect: polylines in reference pixels from the
// rect's centre (y down), each with its width and colour, round at the ends
// and the joints, and kept inside the rect (its corners rounded by
// clipRadius). Filled in by code (a map's roads); it takes no touches.
#include <vector>

#include "core/Component.h"

namespace ch {

struct UIStroke {
    std::vector<vec2> points;
    float width = 2;  // reference pixels
    vec4 color{1.0f};
};

class UIStrokes : public Component {
public:
    float clipRadius = 0;  // reference pixels

    // Back to front. Kept between frames: a writer reuses the strokes'
    // storage by resizing instead of clearing.
    std::vector<UIStroke> strokes;
};

}  // namespace ch
