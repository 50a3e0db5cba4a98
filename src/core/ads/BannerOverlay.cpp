/*
 * Places the ad banners along the screen's top edge, draws them and turns taps into store visits.
 * bannerRect is the one source of positions, used by drawing and hit testing alike, so both follow
 * a change of screen size. A finger's press is kept by id from down to up: it darkens the banner
 * in draw and decides on release whether the store opens.
 */
#include "core/ads/BannerOverlay.h"

#include "core/App.h"
#include "core/ads/AdArt.h"

namespace ch::ads {

ScreenRect bannerRect(BannerSlot slot, glm::ivec2 screen) {
    const float dp = adDp(screen);
    const float w = float(screen.x);
    ScreenRect r;
    switch (slot) {
        case BannerSlot::TopLeft:
            r.max = vec2(320 * dp, 50 * dp);
            break;
        case BannerSlot::TopRight:
            r.min = vec2(w - 320 * dp, 0);
            r.max = vec2(w, 50 * dp);
            break;
        case BannerSlot::Smart: {
            // Full width; as tall as the screen's height in dp asks for.
            const float tall = float(screen.y) / dp;
            // A 1280 x 720 screen is 480 dp tall and gets 50 dp, or 75 pixels; an upright 720 x
            // 1280 one is about 1517 dp tall and gets 90.
            r.max = vec2(w, (tall <= 400 ? 32 : tall <= 720 ? 50 : 90) * dp);
            break;
        }
        case BannerSlot::LargeTopRight:
            r.min = vec2(w - 280 * dp, 0);
            r.max = vec2(w, 250 * dp);
            break;
    }
    return r;
}

int BannerOverlay::slotAt(vec2 pos, glm::ivec2 screen) const {
    // Topmost first: the large and smart slots draw over the small ones.
    for (int i = kBannerSlotCount - 1; i >= 0; --i) {
        const BannerSlotState& s = slots_[i];
        if (s.visible && s.load.creative && bannerRect(BannerSlot(i), screen).contains(pos)) return i;
    }
    return -1;
}

bool BannerOverlay::handlePointer(const PointerEvent& e, glm::ivec2 screen) {
    if (e.kind == PointerEvent::Down) {
        // Drops a press left under this id, if its lift was not seen.
        pressed_.erase(e.id);
        const int slot = slotAt(e.pos, screen);
        if (slot < 0) return false;
        pressed_[e.id] = slot;
        return true;
    }
    const auto it = pressed_.find(e.id);
    // A finger that went down elsewhere is not the banner's, even when it moves over one.
    if (it == pressed_.end()) return false;
    if (e.kind == PointerEvent::Up) {
        const int slot = it->second;
        pressed_.erase(it);
        // Slid off, or the banner went while held: nothing opens.
        if (slotAt(e.pos, screen) == slot) App::openAddress(slots_[slot].load.creative->store);
    }
    return true;
}

void BannerOverlay::draw(UIDrawList& out, glm::ivec2 screen) const {
    AdPainter p(out);
    const float dp = adDp(screen);
    for (int i = 0; i < kBannerSlotCount; ++i) {
        const BannerSlotState& s = slots_[i];
        if (!s.visible || !s.load.creative) continue;
        const ScreenRect r = bannerRect(BannerSlot(i), screen);
        if (BannerSlot(i) == BannerSlot::LargeTopRight)
            drawLargeBanner(p, *s.load.creative, r, dp);
        else
            drawBanner(p, *s.load.creative, r, dp);
        // Held down, it shows darker, as a pressed button does.
        for (const auto& [id, slot] : pressed_)
            if (slot == i) {
                p.box(r.min, r.max, vec4(0, 0, 0, 0.25f));
                // Two fingers on one banner darken it only once.
                break;
            }
    }
}

}  // namespace ch::ads
