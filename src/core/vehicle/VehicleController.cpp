#include "core/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "core/Engine.h"
#include "core/Input.h"
#include "core/KeyBindings.h"
#include "core/Object.h"
#include "core/Registry.h"
#include "core/Time.h"
#include "core/Tilt.h"
#include "core/audio/AudioSource.h"
#include "core/mesh/MeshData.h"
#include "core/ui/HoldControl.h"
#include "core/ui/UIImage.h"
#include "core/ui/UIRect.h"
#include "core/vehicle/Route.h"
#include "core/vehicle/RouteDriver.h"
#include "core/vehicle/VehicleScenario.h"

namespace ch {

namespace {

const Registration<VehicleController> reg("VehicleController", [](auto& c) {
    c.field("gasPedal", &VehicleController::gasPedal)
        .field("brakePedal", &VehicleController::brakePedal)
        .field("handbrakePedal", &VehicleController::handbrakePedal)
        .field("leftButton", &VehicleController::leftButton)
        .field("rightButton", &VehicleController::rightButton)
        .field("steeringWheel", &VehicleController::steeringWheel)
        .field("steeringWheelMode", &VehicleController::steeringWheelMode)
        .field("tiltSteering", &VehicleController::tiltSteering)
        .field("maxTorque", &VehicleController::maxTorque)
        .field("topSpeed", &VehicleController::topSpeed)
        .field("reverseSpeed", &VehicleController::reverseSpeed)
        .field("grip", &VehicleController::grip)
        .field("brakeForce", &VehicleController::brakeForce)
        .field("handbrakeForce", &VehicleController::handbrakeForce)
        .field("maxSteerAngle", &VehicleController::maxSteerAngle)
        .field("highSpeedSteerAngle", &VehicleController::highSpeedSteerAngle)
        .field("gearRatios", &VehicleController::gearRatios)
        .field("wheels", &VehicleController::wheels)
        .field("wheelRadius", &VehicleController::wheelRadius)
        .field("suspensionRest", &VehicleController::suspensionRest)
        .field("suspensionTravel", &VehicleController::suspensionTravel)
        .field("suspensionStiffness", &VehicleController::suspensionStiffness)
        .field("antiRoll", &VehicleController::antiRoll)
        .field("rollInfluence", &VehicleController::rollInfluence)
        .field("dragArea", &VehicleController::dragArea)
        .field("engineSound", &VehicleController::engineSound)
        .field("skidSound", &VehicleController::skidSound)
        .field("windSound", &VehicleController::windSound)
        .field("brakeSound", &VehicleController::brakeSound);
});

Ref<VehicleController>& currentRef() {
    static Ref<VehicleController> current;
    return current;
}

constexpr float kPi = 3.14159265f;
constexpr float kDeg = kPi / 180.0f;
constexpr float kGravity = 9.81f;
constexpr float kStandstill = 0.5f;     // m/s: below this the brake pedal means reverse
constexpr float kWheelTurn = 120.0f;    // on-screen wheel degrees for full lock
constexpr float kWheelReturn = 540.0f;  // degrees per second the released wheel springs back
// The engine note at rest; the truck prefabs lay their engines out at it, so
// a parked truck sounds the same before, while and after it is driven.
constexpr float kIdlePitch = 0.6f;
constexpr float kIdleVolume = 0.45f;
constexpr double kBrakeHissGap = 1.5;  // seconds of game time between two brake hisses
constexpr float kSkidRise = 6.0f, kSkidFall = 3.0f;  // skid volume per second, swelling and dying

// A thumb can press it: on screen, and its image (if any) not disabled.
bool touchable(const Object& o) {
    if (!o.activeInHierarchy()) return false;
    const UIImage* image = o.get<UIImage>();
    const HoldControl* hold = o.get<HoldControl>();
    return (!image || image->enabled()) && (!hold || hold->enabled());
}

// A pedal or button held by a thumb (or a script's stand-in for one). A
// control the scene has not wired is only reachable by script.
bool pressed(const Ref<Object>& control, const char* name) {
    const Object* o = control.get();
    if (!o) return VehicleScenario::held(name);
    if (!touchable(*o)) return false;
    const HoldControl* h = o->get<HoldControl>();
    return (h && h->held()) || VehicleScenario::held(name);
}

bool anyKey(Keys::Action a) { return Keys::anyHeld(a, Input::frame().keysHeld); }

void setShown(const Ref<Object>& o, bool on) {
    if (Object* p = o.get()) p->setActive(on);
}

float wrapDegrees(float a) {
    while (a > 180.0f) a -= 360.0f;
    while (a < -180.0f) a += 360.0f;
    return a;
}

float approach(float from, float to, float step) {
    if (from < to) return std::min(from + step, to);
    return std::max(from - step, to);
}

}  // namespace

VehicleController::VehicleController() = default;

VehicleController::~VehicleController() = default;

VehicleController* VehicleController::current() { return currentRef().get(); }

DrivetrainSetup VehicleController::drivetrainSetup() const {
    DrivetrainSetup s;
    s.maxTorque = maxTorque;
    s.topSpeed = topSpeed;
    s.reverseSpeed = reverseSpeed;
    s.wheelRadius = wheelRadius;
    if (!gearRatios.empty()) s.gears = gearRatios;
    return s;
}

void VehicleController::created() { build(); }

void VehicleController::build() {
    drivetrain_.configure(drivetrainSetup());

    // Hubs from the wheel objects, in the truck's own space.
    const mat4 toTruck = glm::inverse(object().worldMatrix());
    std::vector<WheelMount> mounts;
    for (const auto& w : wheels) {
        Object* o = w.get();
        if (!o) continue;
        WheelMount s;
        s.hub = vec3(toTruck * vec4(o->position(), 1.0f));
        s.radius = wheelRadius;
        mounts.push_back(s);
        wheelObjects_.push_back(o);
        wheelRest_.push_back(o->localRotation());
    }
    if (mounts.empty()) return;
    float front = mounts.front().hub.z, rear = mounts.front().hub.z;
    for (const auto& s : mounts) {
        front = std::max(front, s.hub.z);
        rear = std::min(rear, s.hub.z);
    }
    vec3 rearSum(0.0f);
    int rearCount = 0;
    for (auto& s : mounts) {
        s.steered = s.hub.z > front - 0.3f;
        s.driven = !s.steered;
        s.handbrake = !s.steered;
        if (s.driven) {
            rearSum += s.hub;
            ++rearCount;
        }
    }
    rearAxle_ = rearCount ? rearSum / float(rearCount) : vec3(0, 0, rear);
    wheelbase_ = std::max(front - rearAxle_.z, 1.0f);

    ChassisTuning t;
    t.suspensionRest = suspensionRest;
    t.suspensionTravel = suspensionTravel;
    t.suspensionStiffness = suspensionStiffness;
    t.grip = grip;
    t.rollInfluence = rollInfluence;
    t.antiRoll = antiRoll;
    t.dragArea = dragArea;
    truck_ = TruckPhysics::build(object(), t, mounts, lifeToken(), [this](float dt) {
        Engine::current().guarded(*this, "physicsStep", [&] { physicsStep(dt); });
    });
}

void VehicleController::onEnable() { currentRef() = this; }

void VehicleController::onDisable() {
    // No longer answering: pedals up, steering let go, the engine back to idle.
    input_ = DriveInput{};
    autopilot_.reset();
    if (AudioSource* e = engineSound.get()) {
        e->setPitch(kIdlePitch);
        e->setVolume(kIdleVolume);
    }
}

float VehicleController::forwardSpeed() const { return truck_ ? truck_->forwardSpeed() : 0.0f; }

float VehicleController::speedKmh() const { return std::abs(forwardSpeed()) * 3.6f; }

float VehicleController::steerLimit(float speed) const {
    const float t = std::clamp(std::abs(speed) / std::max(topSpeed / 3.6f, 1.0f), 0.0f, 1.0f);
    // Most of the narrowing comes early, as a truck driver's hands do.
    const float k = std::sqrt(t);
    return (maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * k) * kDeg;
}

void VehicleController::engageAutopilot(const Route& route, bool adviseOnly) {
    adviseOnly_ = adviseOnly;
    advice_ = DriveInput{};
    RouteDriverLimits limits;
    limits.cruise = std::min(route.cruiseSpeed, topSpeed * 0.95f) / 3.6f;
    // Rounded the way a road through the same points is, so it keeps to the lane.
    autopilot_ = std::make_unique<RouteDriver>(mesh::smoothPolyline(route.worldPoints(), 5.0f, route.loop),
                                               route.loop, limits);
}

void VehicleController::disengageAutopilot() { autopilot_.reset(); }

void VehicleController::stopSounds() {
    for (AudioSource* s : {engineSound.get(), skidSound.get(), windSound.get(), brakeSound.get()})
        if (s) s->stop();
}

DriveInput VehicleController::readControls(float dt) {
    DriveInput in;
    if (autopilot_) {
        const float v = forwardSpeed();
        const vec3 rear = vec3(object().worldMatrix() * vec4(rearAxle_, 1.0f));
        advice_ = autopilot_->drive(rear, object().forward(), v, steerLimit(v), wheelbase_);
        if (!adviseOnly_) return advice_;
    }
    const InputFrame& f = Input::frame();

    // Pedals: the on-screen ones, the keyboard and a gamepad all count.
    if (pressed(gasPedal, "gas") || anyKey(Keys::Gas)) in.gas = 1;
    if (pressed(brakePedal, "brake") || anyKey(Keys::Brake)) in.brake = 1;
    in.handbrake = pressed(handbrakePedal, "handbrake") || anyKey(Keys::Handbrake) || f.padHandbrake;
    in.gas = std::max(in.gas, std::clamp(f.padGas, 0.0f, 1.0f));
    in.brake = std::max(in.brake, std::clamp(f.padBrake, 0.0f, 1.0f));

    // Steering by the on-screen mode.
    float screen = 0;
    bool analog = false;
    bool wheelHeld = false;
    if (steeringWheelMode) {
        Object* w = steeringWheel.get();
        const HoldControl* h = w && touchable(*w) ? w->get<HoldControl>() : nullptr;
        if (h && h->fingerCount() > 0) {
            turnWheel(*h);
            wheelHeld = true;
        } else if (!w || touchable(*w)) {
            const bool l = VehicleScenario::held("left"), r = VehicleScenario::held("right");
            if (l != r) {
                wheelAngle_ = approach(wheelAngle_, r ? kWheelTurn : -kWheelTurn, kWheelReturn * dt);
                wheelHeld = true;
            }
        }
        if (!wheelHeld) wheelAngle_ = approach(wheelAngle_, 0.0f, kWheelReturn * dt);
        thumbOnWheel_ = wheelHeld && h && h->fingerCount() > 0;
        screen = wheelAngle_ / kWheelTurn;
        analog = true;
    } else if (tiltSteering) {
        // Sideways tilt of the device, with a dead zone around level.
        screen = Tilt::steer(f.tilt);
        if (VehicleScenario::held("left") != VehicleScenario::held("right"))
            screen = VehicleScenario::held("right") ? 1.0f : -1.0f;
        analog = true;
    } else {
        screen = (pressed(rightButton, "right") ? 1.0f : 0.0f) - (pressed(leftButton, "left") ? 1.0f : 0.0f);
    }
    if (!steeringWheelMode) wheelAngle_ = approach(wheelAngle_, 0.0f, kWheelReturn * dt);

    const float keys = (anyKey(Keys::SteerRight) ? 1.0f : 0.0f) - (anyKey(Keys::SteerLeft) ? 1.0f : 0.0f);
    const float pad = std::clamp(f.padSteer, -1.0f, 1.0f);
    in.steer = std::clamp(screen + keys + pad, -1.0f, 1.0f);
    in.analogSteer = (analog && screen != 0) || (pad != 0 && keys == 0);
    return in;
}

void VehicleController::turnWheel(const HoldControl& h) {
    // The wheel turns as far as the thumb goes round its centre since the
    // last frame, so it can be caught mid-spring and turned past half a turn.
    // Grabbed at the very centre, sideways drag turns it instead.
    const vec2 c = h.center(), pos = h.pointerPosition() - c;
    const bool atCentre = glm::length(h.pressPosition() - c) < 12.0f;
    const vec2 from = thumbOnWheel_ ? lastThumb_ : h.pressPosition() - c;
    const float turn = atCentre ? (pos.x - from.x) * 1.2f
                                : wrapDegrees((std::atan2(pos.y, pos.x) - std::atan2(from.y, from.x)) / kDeg);
    wheelAngle_ = std::clamp(wheelAngle_ + turn, -kWheelTurn, kWheelTurn);
    lastThumb_ = pos;
}

void VehicleController::showControls() {
    // The kit owns these: the pedals always, the wheel or the buttons by mode.
    setShown(gasPedal, true);
    setShown(brakePedal, true);
    setShown(handbrakePedal, true);
    setShown(steeringWheel, steeringWheelMode);
    const bool buttons = !steeringWheelMode && !tiltSteering;
    setShown(leftButton, buttons);
    setShown(rightButton, buttons);
    if (Object* w = steeringWheel.get()) {
        if (UIRect* r = w->get<UIRect>()) r->rotation = wheelAngle_;
    }
}

void VehicleController::update() {
    const float dt = Time::unscaledDeltaTime();
    input_ = readControls(dt);
    showControls();
    if (truck_ && (input_.gas > 0 || input_.brake > 0 || input_.handbrake || input_.steer != 0)) truck_->wake();
    playSounds();
}

void VehicleController::physicsStep(float dt) {
    TruckPhysics* t = truck_.get();
    if (!t) return;
    const DriveInput in = isActiveAndEnabled() ? input_ : DriveInput{};
    const float v = t->forwardSpeed();

    // Reverse: the brake held at a standstill engages it, the gas leaves it.
    if (!reversing_ && in.brake > 0 && in.gas <= 0 && v < kStandstill) reversing_ = true;
    if (reversing_ && in.gas > 0 && v > -kStandstill) reversing_ = false;

    float throttle = 0, service = 0;
    if (reversing_) {
        throttle = in.brake;
        service = in.gas;
    } else {
        throttle = in.gas;
        service = in.brake;
    }
    if (in.handbrake) throttle = 0;
    const float drive = drivetrain_.step(dt, v, throttle, reversing_);

    // Steering eases toward the input: quicker for a wheel, tilt or stick,
    // and quicker still coming back to straight.
    const float rate = (in.analogSteer ? 6.0f : 2.2f) * (std::abs(in.steer) < std::abs(steer_) ? 1.6f : 1.0f);
    steer_ = approach(steer_, in.steer, rate * dt);
    const float angle = steer_ * steerLimit(v);

    const int n = t->wheelCount();
    int driven = 0, handbraked = 0;
    for (int i = 0; i < n; ++i) {
        driven += t->mount(i).driven ? 1 : 0;
        handbraked += t->mount(i).handbrake ? 1 : 0;
    }
    // Held at rest so a parked truck neither creeps nor shivers; off the
    // pedals while rolling, the engine brake holds it back a little.
    const bool coasting = throttle <= 0 && service <= 0;
    const bool hold = coasting && std::abs(v) < 0.4f;
    const float weightPerWheel = t->mass() * kGravity / float(std::max(n, 1));
    const float engineBrake = coasting && !in.handbrake ? 0.1f * weightPerWheel : 0.0f;
    for (int i = 0; i < n; ++i) {
        const WheelMount& s = t->mount(i);
        const float force = s.driven && driven ? drive / float(driven) : 0.0f;
        float brake = service * brakeForce / float(n) + (s.driven ? engineBrake : 0.0f);
        if (in.handbrake && s.handbrake && handbraked) brake += handbrakeForce / float(handbraked);
        if (hold) brake = std::max(brake, 0.8f * weightPerWheel);
        t->setWheel(i, force, brake, s.steered ? angle : 0.0f);
    }
    braking_ = service > 0 && std::abs(v) > 1.0f;

    float slip = 0;
    for (int i = 0; i < n; ++i) slip = std::max(slip, t->wheel(i).slip);
    slip_ = std::abs(v) > 2.0f ? slip : 0.0f;
    // The wheels' turning and steering exist only to be seen.
    if (Engine::current().renderer().drawsPictures()) placeWheels();
}

void VehicleController::placeWheels() {
    for (size_t i = 0; i < wheelObjects_.size(); ++i) {
        Object* o = wheelObjects_[i].get();
        if (!o || !truck_) continue;
        const WheelState w = truck_->wheel(int(i));
        const Object* parent = o->parent();
        const vec3 world = vec3(object().worldMatrix() * vec4(w.localPosition, 1.0f));
        o->setLocalPosition(parent ? vec3(glm::inverse(parent->worldMatrix()) * vec4(world, 1.0f)) : world);
        // Steered about the truck's up, rolled about the axle.
        o->setLocalRotation(glm::angleAxis(w.steer, vec3(0, 1, 0)) * glm::angleAxis(w.spin, vec3(1, 0, 0)) *
                            wheelRest_[i]);
    }
}

void VehicleController::playSounds() {
    const float speed = std::abs(forwardSpeed());
    const float top = std::max(topSpeed / 3.6f, 1.0f);
    if (AudioSource* e = engineSound.get()) {
        // Pitch from the revs (and so from speed and gear), louder on the gas.
        const float throttle = reversing_ ? input_.brake : input_.gas;
        e->setPitch(kIdlePitch + 0.9f * drivetrain_.rpmFraction());
        e->setVolume(kIdleVolume + 0.4f * throttle);
        if (!e->isPlaying()) e->play();
    }
    if (AudioSource* s = skidSound.get()) {
        // The squeal swells and dies over a few frames rather than snapping
        // on and off with every flicker of the slip.
        const float want = std::clamp((slip_ - 0.15f) * 2.0f, 0.0f, 1.0f);
        const float dt = Time::deltaTime();
        skidLevel_ = approach(skidLevel_, want, (want > skidLevel_ ? kSkidRise : kSkidFall) * dt);
        s->setVolume(skidLevel_);
        if (skidLevel_ > 0 && !s->isPlaying()) s->play();
        if (skidLevel_ <= 0 && s->isPlaying()) s->stop();
    }
    if (AudioSource* w = windSound.get()) {
        const float t = std::clamp(speed / top, 0.0f, 1.0f);
        w->setVolume(t * t);
        w->setPitch(0.8f + 0.4f * t);
        if (t > 0.05f && !w->isPlaying()) w->play();
    }
    if (AudioSource* b = brakeSound.get()) {
        // The air brakes hiss once as they bite; a foot dabbing at the pedal
        // (the autopilot through a bend) gets one hiss, not a rattle of them.
        const bool was = brakeHiss_;
        brakeHiss_ = braking_;
        if (braking_ && !was && Time::time() - lastHiss_ >= kBrakeHissGap) {
            lastHiss_ = Time::time();
            b->play();
        }
    }
}

}  // namespace ch
