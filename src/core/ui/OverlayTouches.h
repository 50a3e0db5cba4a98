#pragma once
// Hands the frame's touches to the overlays before the UI. A touch belongs to
// what its press went to: the overlay that took it gets the rest of it, even
// once it has closed or gone, so the end of a tap on a full-screen ad never
// lands on the banner or button that lay under it; a touch the UI took stays
// the UI's.
#include <map>
#include <vector>

#include "core/Input.h"

namespace ch {

class Overlay;

class OverlayTouches {
public:
    // The events the UI should see, in order. `overlays` are topmost last.
    std::vector<PointerEvent> route(const std::vector<PointerEvent>& events, const std::vector<Overlay*>& overlays,
                                    glm::ivec2 screen);
    // The overlay is going away: touches it holds end on nothing.
    void forget(const Overlay* o);

private:
    // Finger id -> the overlay that took its press; nullptr: gone since.
    std::map<int, Overlay*> held_;
};

}  // namespace ch
