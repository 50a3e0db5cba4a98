#include "core/ui/OverlayTouches.h"

#include "core/ui/Overlay.h"

namespace ch {

std::vector<PointerEvent> OverlayTouches::route(const std::vector<PointerEvent>& events,
                                                const std::vector<Overlay*>& overlays, glm::ivec2 screen) {
    std::vector<PointerEvent> forUi;
    for (const PointerEvent& e : events) {
        bool taken = false;
        if (e.kind == PointerEvent::Down) {
            if (auto h = held_.find(e.id); h != held_.end()) {
                // Its release never came: the holder lets go, off the screen.
                if (h->second) h->second->handlePointer({e.id, vec2(-1.0f), PointerEvent::Up}, screen);
                held_.erase(h);
            }
            for (auto it = overlays.rbegin(); it != overlays.rend() && !taken; ++it)
                if ((*it)->handlePointer(e, screen)) {
                    held_[e.id] = *it;
                    taken = true;
                }
        } else if (auto h = held_.find(e.id); h != held_.end()) {
            taken = true;
            if (h->second) h->second->handlePointer(e, screen);
            if (e.kind == PointerEvent::Up) held_.erase(h);
        }
        // A lifted finger always reaches the UI too: a pedal held when a
        // full-screen ad came up must still let go.
        if (!taken || e.kind == PointerEvent::Up) forUi.push_back(e);
    }
    return forUi;
}

void OverlayTouches::forget(const Overlay* o) {
    for (auto& [id, overlay] : held_)
        if (overlay == o) overlay = nullptr;
}

}  // namespace ch
