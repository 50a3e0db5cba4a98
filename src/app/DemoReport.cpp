#include "app/DemoReport.h"

#include <algorithm>
#include <cmath>

#include "core/Object.h"
#include "core/vehicle/VehicleController.h"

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

DemoEnding DemoReport::measured() const {
    DemoEnding e;
    e.drove = started_;
    e.seconds = gameTime_;
    e.metres = metres_;
    e.topKmh = topKmh_;
    e.stoodFor = started_ ? gameTime_ + startTime_ - lastMoving_ : 0;
    return e;
}

namespace {

std::string format(const char* pattern, double a, double b = 0) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

std::string distance(double metres) {
    return metres < 1000 ? format("%.0f m", metres) : format("%.2f km", metres / 1000.0);
}

// "the minute of demo is over": why a run that still drove ended, so the
// end does not read like a failure.
std::string whyItEnded(const DemoEnding& e) {
    if (e.interrupted) return format("stopped after %.0f s", e.seconds);
    if (e.planned <= 0) return "the demo is over";
    if (std::abs(e.planned - 60) < 0.5) return "the minute of demo is over";
    if (e.planned >= 120 && std::fmod(e.planned, 60) < 0.5)
        return format("the %.0f minutes of demo are over", e.planned / 60);
    return format("the %.0f s of demo are over", e.planned);
}

}  // namespace

std::string DemoReport::lastWords(const DemoEnding& e) {
    if (!e.drove) return "demo: there was no truck to drive on " + e.where + ".";
    const double average = e.seconds > 0 ? e.metres / e.seconds * 3.6 : 0;
    const std::string drove = "drove " + distance(e.metres) + " on " + e.where;
    const std::string speeds = format("(average %.0f km/h, top %.0f km/h)", average, e.topKmh);
    const std::string took = format(" in %.0f s ", e.seconds) + speeds;
    switch (e.outcome) {
    case DemoEnding::Outcome::Finished:
        return "demo: the autopilot reached the finish of " + e.where + " and earned " + std::to_string(e.paid) +
               ". It " + drove + took + ".";
    case DemoEnding::Outcome::OutOfTime:
        return "demo: the clock of " + e.where + " ran out before the finish. The autopilot " + drove + took + ".";
    case DemoEnding::Outcome::Driving:
        break;
    }
    const std::string why = "demo: " + whyItEnded(e) + ". ";
    if (e.metres < 5) return why + "The truck never got going on " + e.where + ".";
    if (e.stoodFor > 5)
        return why + "The autopilot " + drove + " " + speeds + format(", then stood still for the last %.0f s.", e.stoodFor);
    return why + "The autopilot " + drove + took + " and was still on its way" + (e.toFinish ? " to the finish." : ".");
}

}  // namespace ch
