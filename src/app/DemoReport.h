#pragma once
// What the attract demo tells a terminal: a one-line progress display while
// it drives (game time, distance, speed) and a summary at the end.
#include <cstdio>
#include <string>

#include "platform/Math.h"

namespace ch {

class DemoReport {
public:
    // `live`: redraw one line in place (a terminal); otherwise a line every 10 s.
    explicit DemoReport(bool live) : live_(live) {}
    // After each frame: `gameTime` is the engine's scaled time since start.
    void frame(double gameTime, std::FILE* out);
    std::string summary() const;

private:
    bool live_;
    bool started_ = false;
    vec3 last_{0};
    double startTime_ = 0, gameTime_ = 0, lastPrint_ = -1, lastMoving_ = 0;
    double metres_ = 0, topKmh_ = 0, kmh_ = 0;
};

}  // namespace ch
