#pragma once
// The engine's short notices to the player (a link that would not open),
// drawn over every scene for a few seconds. It takes no touches.
#include "core/ui/Overlay.h"

namespace ch {

class Engine;

class NoticeOverlay : public Overlay {
public:
    explicit NoticeOverlay(const Engine& engine) : engine_(engine) {}
    bool handlePointer(const PointerEvent&, glm::ivec2) override { return false; }
    void draw(UIDrawList& out, glm::ivec2 screen) const override;

private:
    const Engine& engine_;
};

}  // namespace ch
