#include "app/GameLoop.h"

#include <cstdio>

#include "platform/Engine.h"
#include "platform/render/RenderQuality.h"

namespace ch {

GameLoop::GameLoop(Engine& engine, Backends& backends, RunStats& stats, bool headless, double period, bool governTier)
    : engine_(engine), backends_(backends), stats_(stats), headless_(headless) {
    if (governTier && engine.renderer().tier()) governor_.emplace(*engine.renderer().tier(), period);
}

void GameLoop::frame(double dt, double step) {
    if (frames_++ > 0) stats_.frame(dt);
    if (governor_) {
        // dt is the last frame's; a new scene's first seconds say nothing of the tier.
        if (&engine_.scene() != governedScene_) {
            governedScene_ = &engine_.scene();
            governor_->reset();
        } else if (drew_ && !engine_.away()) {
            if (const auto tier = governor_->frame(dt); tier && engine_.renderer().setTier(*tier))
                std::fprintf(stderr, "crudehaul: frames ran long (median %.1f ms): drawing at the %s tier\n",
                             governor_->lastMedian() * 1000.0, tierName(*tier));
        }
    }
    const long drawnBefore = engine_.framesDrawn;
    engine_.frame(step);
    drew_ = engine_.framesDrawn > drawnBefore;
    stats_.drawn(engine_.framesDrawn);
    if (!soundsStarted_ && engine_.framesDrawn > 0) {
        // Opening the sound server's stream can take a good part of the
        // first picture's budget: the boot card is silent, so it waits.
        startAudio(backends_, headless_);
        prepareSounds(headless_);
        soundsStarted_ = true;
    }
    // Away from the player the sound card rests.
    if (backends_.audio) backends_.audio->setPaused(engine_.away());
}

}  // namespace ch
