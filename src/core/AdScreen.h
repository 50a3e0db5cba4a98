#pragma once
// A full-screen advertisement over the game: it takes every touch while it is
// up and closes at its close control or by itself after a while. The game
// keeps running beneath it. The ad backend makes it (AdNetwork::Provider).
#include "core/AdCreative.h"
#include "core/ui/Overlay.h"

namespace ch {

struct FullScreenTiming {
    double length = 0;      // a video's running time; 0 for a still interstitial
    double closeAfter = 0;  // seconds before it may be closed
    double autoClose = 6;   // seconds after which it goes by itself
};

class AdScreen : public Overlay {
public:
    virtual void show(const AdCreative& c, double now, FullScreenTiming timing) = 0;
    virtual bool showing() const = 0;
    virtual void close() = 0;
    virtual void tick(double now) = 0;
};

}  // namespace ch
