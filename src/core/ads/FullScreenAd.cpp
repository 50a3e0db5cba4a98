#include "core/ads/FullScreenAd.h"

#include "core/App.h"
#include "core/ads/AdArt.h"

namespace ch::ads {

namespace {
// A finger this soon after the ad went by itself set off for the ad's X.
constexpr double kAimedAtTheAd = 0.35;
}  // namespace

void FullScreenAd::show(const AdCreative& c, double now, FullScreenTiming timing) {
    ad_ = c;
    timing_ = timing;
    shownAt_ = now_ = now;
    ++showings_;
}

void FullScreenAd::tick(double now) {
    now_ = now;
    if (ad_ && now - shownAt_ >= timing_.autoClose) {
        ad_.reset();
        wentAt_ = now;
    }
}

bool FullScreenAd::handlePointer(const PointerEvent& e, glm::ivec2 screen) {
    const FullScreenLayout l = fullScreenLayout(screen, adDp(screen));
    if (e.kind == PointerEvent::Down) {
        pressed_.erase(e.id);
        // Just after it went by itself, a press was aimed at its X: taken, it reaches nothing.
        if (!ad_) return now_ - wentAt_ < kAimedAtTheAd;
        Press p{Part::None, showings_};
        // The X takes a press only once it shows, not over a video's countdown.
        if (l.close.contains(e.pos) && now_ - shownAt_ >= timing_.closeAfter) p.part = Part::Close;
        else if (l.action.contains(e.pos)) p.part = Part::Action;
        pressed_[e.id] = p;
        return true;
    }
    const auto it = pressed_.find(e.id);
    if (e.kind == PointerEvent::Up && it != pressed_.end()) {
        const Press p = it->second;
        pressed_.erase(it);
        // Gone while the finger was down: the touch ends with it, on nothing.
        if (ad_ && p.showing == showings_) {
            if (p.part == Part::Close && l.close.contains(e.pos)) {
                ad_.reset();
            } else if (p.part == Part::Action && l.action.contains(e.pos)) {
                const std::string store = ad_->store;
                ad_.reset();
                App::openAddress(store);
            }
            return true;
        }
    }
    return ad_.has_value();
}

std::string FullScreenAd::countdown() const { return ad_ ? closesInText(now_ - shownAt_, timing_) : std::string(); }

void FullScreenAd::draw(UIDrawList& out, glm::ivec2 screen) const {
    if (!ad_) return;
    AdPainter p(out);
    const float dp = adDp(screen);
    drawFullScreen(p, *ad_, screen, dp, now_ - shownAt_, timing_);
    // Held down, the X or the button shows darker, as a pressed button does.
    const FullScreenLayout l = fullScreenLayout(screen, dp);
    for (const auto& [id, press] : pressed_) {
        if (press.showing != showings_ || press.part == Part::None) continue;
        const ScreenRect& r = press.part == Part::Close ? l.close : l.action;
        p.box(r.min, r.max, vec4(0, 0, 0, 0.3f), r.size().y * 0.5f);
    }
}

}  // namespace ch::ads
