#include "app/DemoReport.h"

#include <algorithm>

#include "platform/Object.h"
#include "platform/vehicle/VehicleController.h"

namespace ch {

void DemoReport::frame(double gameTime, std::FILE* out) {
    const VehicleController* v = VehicleController::current();
    if (!v || !v->isActiveAndEnabled()) return;
    const vec3 at = v->object().position();
    if (!started_) {
        started_ = true;
        last_ = at;
        startTime_ = lastMoving_ = gameTime;
    }
    // A jump (a scene load, a placement) is not driving.
    const float step = glm::length(at - last_);
    if (step < 10.0f) metres_ += step;
    last_ = at;
    gameTime_ = gameTime - startTime_;
    kmh_ = v->speedKmh();
    topKmh_ = std::max(topKmh_, kmh_);
    if (kmh_ > 3) lastMoving_ = gameTime;
    const double every = live_ ? 0.25 : 10.0;
    if (lastPrint_ >= 0 && gameTime_ - lastPrint_ < every) return;
    lastPrint_ = gameTime_;
    if (live_)
        std::fprintf(out, "\rdemo  %5.1f s  %6.0f m  %3.0f km/h ", gameTime_, metres_, kmh_);
    else
        std::fprintf(out, "demo  %5.1f s  %6.0f m  %3.0f km/h\n", gameTime_, metres_, kmh_);
    std::fflush(out);
}

std::string DemoReport::summary() const {
    if (!started_) return "demo: no truck was driven";
    char line[256];
    const double average = gameTime_ > 0 ? metres_ / gameTime_ * 3.6 : 0;
    const bool stopped = gameTime_ + startTime_ - lastMoving_ > 5.0;
    std::snprintf(line, sizeof line,
                  "%sdemo: %.1f s of game time, %.2f km driven, average %.0f km/h, top %.0f km/h; %s",
                  live_ ? "\n" : "", gameTime_, metres_ / 1000.0, average, topKmh_,
                  stopped ? "the truck came to a stop" : "the autopilot was still driving");
    return line;
}

}  // namespace ch
