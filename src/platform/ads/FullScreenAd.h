#pragma once
// A full-screen advertisement over the game: it takes every touch while it is
// up, closes at its X (a video shows the X once it may be skipped) and by
// itself after a while; its button opens the promoted game's store page. The
// game keeps running beneath it.
#include <optional>

#include "platform/AdScreen.h"
#include "platform/ads/AdCreative.h"

namespace ch::ads {

using ch::FullScreenTiming;

class FullScreenAd : public AdScreen {
public:
    void show(const AdCreative& c, double now, FullScreenTiming timing) override;
    bool showing() const override { return ad_.has_value(); }
    void close() override { ad_.reset(); }
    void tick(double now) override;

    bool handlePointer(const PointerEvent& e, glm::ivec2 screen) override;
    void draw(UIDrawList& out, glm::ivec2 screen) const override;

private:
    std::optional<AdCreative> ad_;
    FullScreenTiming timing_;
    double shownAt_ = 0, now_ = 0;
};

}  // namespace ch::ads
