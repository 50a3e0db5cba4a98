#pragma once
// A full-screen advertisement over the game: it takes every touch while it is
// up, closes at its X (a video shows the X once it may be skipped) and by
// itself after a while, counting down to that on screen; its button opens the
// promoted game's store page. Its buttons act when the finger lifts inside
// the one it went down on; a touch that began on it ends on nothing, whatever
// lay under it, as does one that lands just after it went by itself (that
// finger was aimed at its X). The game keeps running beneath it.
#include <map>
#include <optional>
#include <string>

#include "core/AdScreen.h"
#include "core/ads/AdCreative.h"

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
    // What the countdown beside the X reads now; empty when none shows.
    std::string countdown() const;

private:
    enum class Part { None, Close, Action };
    struct Press {
        Part part = Part::None;
        int showing = 0;  // which showing it began on
    };

    std::optional<AdCreative> ad_;
    FullScreenTiming timing_;
    double shownAt_ = 0, now_ = 0;
    double wentAt_ = -1e9;  // when it last went by itself
    int showings_ = 0;
    std::map<int, Press> pressed_;  // finger id -> what it went down on
};

}  // namespace ch::ads
