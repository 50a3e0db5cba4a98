#pragma once
// Where a UI element sits inside its parent's rect, in reference pixels of the
// 1280 x 720 canvas, origin top-left, y down.
//   anchorMin/anchorMax: corners of the anchor box as fractions of the parent
//     rect; equal on an axis pins to a point, different stretches.
//   pivot: the point of this rect (fractions of its size) that `position` places.
//   position: offset of the pivot from the anchor box's point at `pivot`.
//   size: the rect's size; on a stretched axis it is added to the anchor box.
//   rotation: degrees clockwise about the rect centre; turns this element's
//     image only (a steering wheel), not its children or its hit area.
// The object's local scale (x, y) scales the element and its children about the pivot.
#include "core/Component.h"

namespace ch {

class UIRect : public Component {
public:
    vec2 anchorMin{0.5f, 0.5f};
    vec2 anchorMax{0.5f, 0.5f};
    vec2 pivot{0.5f, 0.5f};
    vec2 position{0.0f, 0.0f};
    vec2 size{100.0f, 100.0f};
    float rotation = 0;
};

}  // namespace ch
