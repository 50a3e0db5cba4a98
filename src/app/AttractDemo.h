#pragma once
// The attract demo on a level: the mode scene brought up as a restart would
// bring it (no level panel), the instruction card skipped as a player would,
// then the autopilot drives to the finish. It plays from a store of its own
// so a player's save is never touched.
#include "app/Layer.h"

#include <string>

namespace ch {

class Engine;
class PrefStore;
struct DemoEnding;

class AttractDemo {
public:
    // `mode`: 1 or 2, each with its own scene and keys.
    explicit AttractDemo(int level, int mode = 1) : level_(level), mode_(mode) {}
    // The keys the mode scene reads on its way in; before the engine starts.
    void prepare(PrefStore& store) const;
    const char* scene() const { return mode_ == 2 ? "Environment2" : "Environment"; }
    // After each frame.
    void frame(Engine& engine);
    // Where it drove and how the level went: finished (with the pay), out
    // of time, or still on the road.
    void describe(Engine& engine, DemoEnding& out) const;

private:
    int level_;
    int mode_;
    bool skipped_ = false;
    bool driving_ = false;
};

}  // namespace ch
