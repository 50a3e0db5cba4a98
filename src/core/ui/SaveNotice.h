#pragma once
// A small line over every scene while the player's progress is not reaching
// the disk ("Progress not saved: disk full"); it goes once a retry has saved
// everything. It takes no touches.
#include <string>

#include "core/ui/Overlay.h"

namespace ch {

class PrefStore;

class SaveNotice : public Overlay {
public:
    explicit SaveNotice(const PrefStore& prefs) : prefs_(prefs) {}
    bool handlePointer(const PointerEvent&, glm::ivec2) override { return false; }
    void draw(UIDrawList& out, glm::ivec2 screen) const override;

    // The line shown now; empty when there is nothing to say.
    std::string text() const;

private:
    const PrefStore& prefs_;
};

}  // namespace ch
