#pragma once
// What the attract demo tells a terminal: a one-line progress display while
// it drives (game time, distance, speed) and its last words at the end.
#include "app/Layer.h"

#include <cstdio>
#include <string>

#include "core/Math.h"

namespace ch {

// How a demo run went, for its last words.
struct DemoEnding {
    enum class Outcome { Driving, Finished, OutOfTime };
    std::string where = "the test track";  // "level 1"
    bool toFinish = false;                 // a level has a finish; the test track goes round
    bool drove = false;                    // a truck was followed at all
    double seconds = 0, metres = 0, topKmh = 0;
    double stoodFor = 0;                   // seconds at the end without moving
    Outcome outcome = Outcome::Driving;
    int paid = 0;                          // what a finish earned
    double planned = 60;                   // the run's length in seconds (0: until stopped)
    bool interrupted = false;              // stopped (Ctrl+C) before that
};

class DemoReport {
public:
    // `live`: redraw one line in place (a terminal); otherwise a line every 10 s.
    explicit DemoReport(bool live) : live_(live) {}
    // After each frame: `gameTime` is the engine's scaled time since start.
    void frame(double gameTime, std::FILE* out);
    // What was measured: distance, time, top speed, standing at the end.
    DemoEnding measured() const;
    // One plain line on what happened: how far it drove, and why it ended.
    static std::string lastWords(const DemoEnding& e);
    // The line that ends the live progress display, if there is one.
    const char* lineEnd() const { return live_ && started_ ? "\n" : ""; }

private:
    bool live_;
    bool started_ = false;
    vec3 last_{0};
    double startTime_ = 0, gameTime_ = 0, lastPrint_ = -1, lastMoving_ = 0;
    double metres_ = 0, topKmh_ = 0, kmh_ = 0;
};

}  // namespace ch
