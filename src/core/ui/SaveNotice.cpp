#include "core/ui/SaveNotice.h"

#include "core/PrefStore.h"
#include "core/ui/NoticeLine.h"

namespace ch {

std::string SaveNotice::text() const {
    const std::string reason = prefs_.unsavedReason();
    return reason.empty() ? std::string() : "Progress not saved: " + reason;
}

// Amber: a warning, not an error the player caused.
void SaveNotice::draw(UIDrawList& out, glm::ivec2 screen) const {
    drawNoticeLine(out, screen, text(), vec4(1.0f, 0.72f, 0.16f, 1.0f));
}

}  // namespace ch
