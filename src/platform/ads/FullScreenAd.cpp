#include "platform/ads/FullScreenAd.h"

#include "platform/App.h"
#include "platform/ads/AdArt.h"

namespace ch::ads {

void FullScreenAd::show(const AdCreative& c, double now, FullScreenTiming timing) {
    ad_ = c;
    timing_ = timing;
    shownAt_ = now_ = now;
}

void FullScreenAd::tick(double now) {
    now_ = now;
    if (ad_ && now - shownAt_ >= timing_.autoClose) ad_.reset();
}

bool FullScreenAd::handlePointer(const PointerEvent& e, glm::ivec2 screen) {
    if (!ad_) return false;
    if (e.kind != PointerEvent::Down) return true;
    const FullScreenLayout l = fullScreenLayout(screen, adDp(screen));
    if (l.close.contains(e.pos) && now_ - shownAt_ >= timing_.closeAfter) {
        ad_.reset();
    } else if (l.action.contains(e.pos)) {
        const std::string store = ad_->store;
        ad_.reset();
        App::openAddress(store);
    }
    return true;
}

void FullScreenAd::draw(UIDrawList& out, glm::ivec2 screen) const {
    if (!ad_) return;
    AdPainter p(out);
    drawFullScreen(p, *ad_, screen, adDp(screen), now_ - shownAt_, timing_.length, timing_.closeAfter);
}

}  // namespace ch::ads
