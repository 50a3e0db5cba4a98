#pragma once
// What --stats prints at the end of a run: frame times (mean, median, 95th
// and 99th percentile, worst), the last frame's draw calls and triangles,
// resident memory split into private (anonymous) and file-backed, CPU time.
#include "app/Layer.h"

#include <string>
#include <vector>

namespace ch {

struct RenderStats;

struct MemoryUse {
    long anonKiB = -1, fileKiB = -1;  // -1: not known on this system
};

class RunStats {
public:
    RunStats();  // made at the very start of main(): "first picture" counts from here
    void frame(double seconds) { frames_.push_back(seconds); }
    // Called after each frame with the engine's count of drawn frames.
    void drawn(long framesDrawn);
    // One line, "key value" pairs, classic number format.
    std::string report(const RenderStats& last, long framesDrawn) const;

    // Percentile p (0..100) of the sorted `values`, nearest rank.
    static double percentile(std::vector<double> values, double p);
    // RssAnon and RssFile from a /proc/PID/status text.
    static MemoryUse parseStatus(const std::string& statusText);
    static MemoryUse current();
    static double cpuSeconds();

private:
    std::vector<double> frames_;
    double wallStart_;
    double cpuStart_;
    double firstPicture_ = -1;  // seconds from start to the first drawn frame
};

}  // namespace ch
