#include "game/play/SteeringModeLabel.h"

#include "core/Registry.h"
#include "core/ui/UIText.h"
#include "core/vehicle/VehicleController.h"

namespace ch {

namespace {
const Registration<SteeringModeLabel> reg("SteeringModeLabel", [](auto& c) {
    c.field("Truck", &SteeringModeLabel::Truck)
        .field("Label", &SteeringModeLabel::Label)
        .field("WheelIcon", &SteeringModeLabel::WheelIcon)
        .field("TiltIcon", &SteeringModeLabel::TiltIcon)
        .field("ButtonsIcon", &SteeringModeLabel::ButtonsIcon);
});

constexpr const char* kNames[3] = {"WHEEL", "TILT", "BUTTONS"};

void show(const Ref<Object>& icon, bool on) {
    if (Object* o = icon.get()) o->setActive(on);
}
}  // namespace

// The hand-over switches the HUD on in a delayed call, after this frame's
// per-frame steps: read the switches now, so its first picture is right.
void SteeringModeLabel::onEnable() { update(); }

void SteeringModeLabel::update() {
    const VehicleController* v = nullptr;
    if (Object* t = Truck.get()) v = t->get<VehicleController>();
    if (!v) v = VehicleController::current();
    if (!v) return;  // no truck has run yet: the face stays as laid out
    const int mode = v->steeringWheelMode ? 0 : v->tiltSteering ? 1 : 2;
    Label->text = kNames[mode];
    show(WheelIcon, mode == 0);
    show(TiltIcon, mode == 1);
    show(ButtonsIcon, mode == 2);
}

}  // namespace ch
