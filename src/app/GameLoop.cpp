#include "app/GameLoop.h"

#include <chrono>
#include <cstdio>

#include "core/Engine.h"
#include "core/LoadError.h"
#include "core/render/RenderQuality.h"

namespace ch {

GameLoop::GameLoop(Engine& engine, Backends& backends, RunStats& stats, bool headless, double period, bool governTier)
    : engine_(engine), backends_(backends), stats_(stats), headless_(headless) {
    startSound = [this] {
        startAudio(backends_, headless_);
        prepareSounds(headless_);
    };
    if (governTier && engine.renderer().tier()) governor_.emplace(*engine.renderer().tier(), period);
}

GameLoop::~GameLoop() {
    if (card_) engine_.removeOverlay(card_.get());
}

void GameLoop::refuse(const LoadError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    if (!problems_.empty()) return;  // the first refusal is the one on the card
    problems_ = e.lines();
    card_ = std::make_unique<ProblemCard>(engine_, problems_, engine_.config().contentDir);
    engine_.addOverlay(card_.get());
}

void GameLoop::frame(double dt, double step) {
    if (frames_++ > 0) stats_.frame(dt);
    if (governor_) {
        // dt is the last frame's; a new scene's first seconds say nothing of the tier.
        if (&engine_.scene() != governedScene_) {
            governedScene_ = &engine_.scene();
            governor_->reset();
        } else if (drew_ && !engine_.away()) {
            const QualityTier was = governor_->tier();
            if (const auto tier = governor_->frame(dt, busy_); tier && engine_.renderer().setTier(*tier)) {
                if (*tier < was)
                    std::fprintf(stderr, "crudehaul: frames ran long (median %.1f ms): drawing at the %s tier\n",
                                 governor_->lastMedian() * 1000.0, tierName(*tier));
                else
                    std::fprintf(stderr, "crudehaul: frames had room (slowest tenth %.1f ms of work): drawing at the %s tier\n",
                                 governor_->lastMedian() * 1000.0, tierName(*tier));
            }
        }
    }
    const long drawnBefore = engine_.framesDrawn;
    // The frame's own work, present included, without the pacer's sleep:
    // what says whether a dearer tier would fit.
    const auto began = std::chrono::steady_clock::now();
    try {
        engine_.frame(step);
    } catch (const LoadError& e) {
        if (!showProblems_) throw;
        refuse(e);
    }
    busy_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // On the card the back key (or a gamepad's press) is the way out.
    if (card_ && (engine_.input().backDown || engine_.input().navPress)) engine_.quitRequested = true;
    drew_ = engine_.framesDrawn > drawnBefore;
    stats_.drawn(engine_.framesDrawn);
    if (!soundsStarted_ && engine_.framesDrawn > 0) {
        // Opening the sound server's stream can take a good part of the
        // first picture's budget: the boot card is silent, so it waits.
        soundsStarted_ = true;
        startSound();
    }
    // Away from the player the sound card rests.
    if (backends_.audio) backends_.audio->setPaused(engine_.away());
}

}  // namespace ch
