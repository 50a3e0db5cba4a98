#pragma once
// A full-screen advertisement over the game: it takes every touch while it is
// up, closes at its X (a video shows the X once it may be skipped) and by
// itself after a while; its button opens the promoted game's store page. The
// game keeps running beneath it.
#include <optional>

#include "platform/ads/AdCreative.h"
#include "platform/ui/Overlay.h"

namespace ch::ads {

struct FullScreenTiming {
    double length = 0;      // a video's running time; 0 for a still interstitial
    double closeAfter = 0;  // seconds before the X shows
    double autoClose = 6;   // seconds after which it goes by itself
};

class FullScreenAd : public Overlay {
public:
    void show(const AdCreative& c, double now, FullScreenTiming timing);
    bool showing() const { return ad_.has_value(); }
    void close() { ad_.reset(); }
    void tick(double now);

    bool handlePointer(const PointerEvent& e, glm::ivec2 screen) override;
    void draw(UIDrawList& out, glm::ivec2 screen) const override;

private:
    std::optional<AdCreative> ad_;
    FullScreenTiming timing_;
    double shownAt_ = 0, now_ = 0;
};

}  // namespace ch::ads
