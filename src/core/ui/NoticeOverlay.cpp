#include "core/ui/NoticeOverlay.h"

#include "core/Engine.h"
#include "core/ui/NoticeLine.h"

namespace ch {

// One row up: the save notice keeps the lowest place.
void NoticeOverlay::draw(UIDrawList& out, glm::ivec2 screen) const {
    drawNoticeLine(out, screen, engine_.notice(), vec4(0.35f, 0.75f, 1.0f, 1.0f), 1);
}

}  // namespace ch
