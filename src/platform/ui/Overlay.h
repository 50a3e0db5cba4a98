#pragma once
// Something drawn above every scene and offered touches first (ad banners,
// full-screen ads). Registered with the engine by its owner.
#include "platform/Input.h"
#include "platform/ui/UIDrawList.h"

namespace ch {

class Overlay {
public:
    virtual ~Overlay() = default;
    // True if the overlay took the event (a full-screen ad takes them all).
    virtual bool handlePointer(const PointerEvent& e, glm::ivec2 screen) = 0;
    virtual void draw(UIDrawList& out, glm::ivec2 screen) const = 0;
};

}  // namespace ch
