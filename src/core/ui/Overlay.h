#pragma once
// Something drawn above every scene and offered touches first (ad banners,
// full-screen ads). Registered with the engine by its owner.
#include "core/Input.h"
#include "core/ui/UIDrawList.h"

namespace ch {

class Overlay {
public:
    virtual ~Overlay() = default;
    // True if the overlay took the event (a full-screen ad takes them all).
    // The overlay that takes a press gets that finger's moves and release,
    // and nothing else does but the UI's release (OverlayTouches).
    virtual bool handlePointer(const PointerEvent& e, glm::ivec2 screen) = 0;
    virtual void draw(UIDrawList& out, glm::ivec2 screen) const = 0;
};

}  // namespace ch
