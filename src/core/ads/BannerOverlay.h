#pragma once
// The four banner slots of the advertising service, drawn over every scene at
// the screen's top edge. A slot draws while it is shown and has a creative; a
// tap on a drawn banner opens the promoted game's store page when the finger
// lifts inside the banner it went down on, as a button does.
#include <map>

#include "core/AdNetwork.h"
#include "core/AdService.h"
#include "core/ui/Overlay.h"
#include "core/ui/UISystem.h"

namespace ch::ads {

using ch::BannerSlotState;

// Where a slot sits on a screen of that size.
ScreenRect bannerRect(BannerSlot slot, glm::ivec2 screen);

class BannerOverlay : public Overlay {
public:
    explicit BannerOverlay(const BannerSlotState (&slots)[kBannerSlotCount]) : slots_(slots) {}
    bool handlePointer(const PointerEvent& e, glm::ivec2 screen) override;
    void draw(UIDrawList& out, glm::ivec2 screen) const override;

private:
    // The drawn slot on top at `pos`, or -1.
    int slotAt(vec2 pos, glm::ivec2 screen) const;

    const BannerSlotState (&slots_)[kBannerSlotCount];
    std::map<int, int> pressed_;  // finger id -> slot it went down on
};

}  // namespace ch::ads
