#include "game/play/Speedometer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Registry.h"
#include "core/ui/UIImage.h"
#include "core/ui/UIRect.h"
#include "core/ui/UIText.h"
#include "core/vehicle/VehicleController.h"

namespace ch {

namespace {
const Registration<Speedometer> reg("Speedometer", [](auto& c) {
    c.field("Needle", &Speedometer::Needle)
        .field("Readout", &Speedometer::Readout)
        .field("Gear", &Speedometer::Gear)
        .field("GearPlate", &Speedometer::GearPlate)
        .field("maxKmh", &Speedometer::maxKmh)
        .field("minAngle", &Speedometer::minAngle)
        .field("maxAngle", &Speedometer::maxAngle)
        .color("driveColor", &Speedometer::driveColor)
        .color("reverseColor", &Speedometer::reverseColor);
});
}  // namespace

// Right in the first picture the dial is in, not a frame later.
void Speedometer::onEnable() { update(); }

void Speedometer::update() {
    const VehicleController* v = VehicleController::current();
    const float kmh = v ? std::abs(v->speedKmh()) : 0.0f;
    // Whole km/h, so the figure does not flicker between two values at a crawl.
    const int shown = int(std::lround(kmh));
    if (UIText* t = Readout.get()) t->text = std::to_string(shown);
    if (UIRect* n = Needle.get()) {
        const float k = maxKmh > 0 ? std::clamp(kmh / maxKmh, 0.0f, 1.0f) : 0.0f;
        n->rotation = minAngle + (maxAngle - minAngle) * k;
    }
    // The truck's own choice of direction: R from the moment the held brake
    // turns into backing up, before it has any speed to show.
    const bool back = v && v->reversing();
    if (UIText* g = Gear.get()) g->text.assign(1, back ? 'R' : 'D');
    if (UIImage* p = GearPlate.get()) p->color = back ? reverseColor : driveColor;
}

}  // namespace ch
