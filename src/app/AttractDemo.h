#pragma once
// The attract demo on a level: the mode scene brought up as a restart would
// bring it (no level panel), the instruction card skipped as a player would,
// then the autopilot drives to the finish. It plays from a store of its own
// so a player's save is never touched.
#include <string>

namespace ch {

class Engine;
class PrefStore;

class AttractDemo {
public:
    explicit AttractDemo(int level) : level_(level) {}
    // The keys the mode scene reads on its way in; before the engine starts.
    void prepare(PrefStore& store) const;
    const char* scene() const { return "Environment"; }
    // After each frame.
    void frame(Engine& engine);
    // How it went: finished (with the pay), out of time, or still driving.
    std::string result(Engine& engine) const;

private:
    int level_;
    bool skipped_ = false;
    bool driving_ = false;
};

}  // namespace ch
