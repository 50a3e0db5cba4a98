#pragma once
// The recipes of the game's clips. Each returns mono samples at ctx.rate;
// the looping ones (engine, skid, wind, rain, dust, both musics) loop without a seam.
#include <atomic>
#include <vector>

namespace ch::synth {

struct Context {
    int rate = 44100;
    // Set from another thread to abandon a long rendering (it then returns empty).
    const std::atomic<bool>* cancel = nullptr;
    bool cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }
};

std::vector<float> click(const Context& ctx);
std::vector<float> engine(const Context& ctx);
std::vector<float> skid(const Context& ctx);
std::vector<float> wind(const Context& ctx);
std::vector<float> brake(const Context& ctx);
std::vector<float> finish(const Context& ctx);
std::vector<float> coin(const Context& ctx);
std::vector<float> lock(const Context& ctx);
std::vector<float> rain(const Context& ctx);
std::vector<float> dust(const Context& ctx);
std::vector<float> menuMusic(const Context& ctx);
std::vector<float> levelMusic(const Context& ctx);

// The engine clip's firing rate at pitch 1: pitch 0.6 is a 30 Hz idle, 1.5 high revs.
constexpr double kEngineFiringHz = 50.0;

}  // namespace ch::synth
