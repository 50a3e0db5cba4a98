#pragma once
// The driven truck: a raycast vehicle on the object's RigidBody, an engine
// with an automatic gearbox, brakes, a handbrake on the rear axles, reverse
// by holding the brake at a standstill, and steering that narrows with speed.
// Controls: the kit's on-screen pedals and steering (wheel, tilt or left and
// right buttons), the keyboard and a gamepad, or the autopilot.
//
// Switched on, it drives the truck every frame from the controls, shows the
// on-screen controls the steering mode uses, and plays the truck's sounds.
// Switched off, the truck stops answering the controls; its wheels, springs
// and brakes at rest stay under physics.
#include <memory>
#include <vector>

#include "core/Component.h"
#include "core/Ref.h"
#include "core/vehicle/DriveInput.h"
#include "core/vehicle/TruckDrivetrain.h"
#include "core/vehicle/TruckPhysics.h"

namespace ch {

class AudioSource;
class HoldControl;
class Route;
class RouteDriver;

class VehicleController : public Component {
public:
    VehicleController();
    ~VehicleController() override;

    // The kit's on-screen controls, shared by every truck of a scene.
    Ref<Object> gasPedal;
    Ref<Object> brakePedal;
    Ref<Object> handbrakePedal;
    Ref<Object> leftButton;
    Ref<Object> rightButton;
    Ref<Object> steeringWheel;
    // Steering input: the wheel when on; otherwise the device tilt when
    // tiltSteering is on; otherwise the left and right buttons.
    bool steeringWheelMode = false;
    bool tiltSteering = false;

    // Drivetrain and handling.
    float maxTorque = 1500.0f;          // N m
    float topSpeed = 90.0f;             // km/h
    float reverseSpeed = 16.0f;         // km/h
    float grip = 1.3f;                  // tyre friction coefficient on asphalt
    float brakeForce = 60000.0f;        // N, all wheels together
    float handbrakeForce = 45000.0f;    // N, rear axles together
    float maxSteerAngle = 32.0f;        // degrees at a crawl
    float highSpeedSteerAngle = 6.0f;   // degrees at top speed
    std::vector<float> gearRatios{6.8f, 4.6f, 3.2f, 2.3f, 1.7f, 1.3f, 1.0f};

    // Wheels: objects at the hubs; the frontmost axle steers, the others
    // drive and take the handbrake.
    std::vector<Ref<Object>> wheels;
    float wheelRadius = 0.52f;

    // Chassis.
    float suspensionRest = 0.45f;       // m
    float suspensionTravel = 0.35f;     // m
    float suspensionStiffness = 22.0f;  // per kg per wheel
    float antiRoll = 260000.0f;         // N/m across an axle
    float rollInfluence = 0.12f;
    float dragArea = 6.5f;              // m^2

    // Sounds that follow the truck.
    Ref<AudioSource> engineSound;
    Ref<AudioSource> skidSound;
    Ref<AudioSource> windSound;
    Ref<AudioSource> brakeSound;

    // The controller that most recently began running.
    static VehicleController* current();
    // Engine, skid, wind and brake sounds fall silent.
    void stopSounds();

    // Drive along a route instead of the player's controls, until off. Only
    // advising, the player's controls still drive and advice() says what the
    // autopilot would do (tests that drive through the real touch controls).
    void engageAutopilot(const Route& route, bool adviseOnly = false);
    void disengageAutopilot();
    bool autopilotOn() const { return autopilot_ != nullptr; }
    bool autopilotAdvising() const { return autopilot_ && adviseOnly_; }
    const DriveInput& advice() const { return advice_; }

    // What the truck is doing, for the HUD, sounds and tests.
    float forwardSpeed() const;  // m/s, negative backwards
    float speedKmh() const;
    int gear() const { return drivetrain_.gear(); }
    float rpm() const { return drivetrain_.rpm(); }
    float steering() const { return steer_; }  // -1 .. 1
    bool reversing() const { return reversing_; }
    const DriveInput& input() const { return input_; }
    float wheelAngle() const { return wheelAngle_; }  // on-screen wheel, degrees clockwise
    TruckPhysics* truck() const { return truck_.get(); }

    void created() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void build();
    void physicsStep(float dt);
    DriveInput readControls(float dt);
    void turnWheel(const HoldControl& h);
    void showControls();
    void placeWheels();
    void playSounds();
    float steerLimit(float speed) const;  // radians
    DrivetrainSetup drivetrainSetup() const;

    std::unique_ptr<TruckPhysics> truck_;  // null without a RigidBody or wheels
    TruckDrivetrain drivetrain_;
    std::unique_ptr<RouteDriver> autopilot_;
    bool adviseOnly_ = false;
    DriveInput advice_;
    DriveInput input_;
    float steer_ = 0;
    bool reversing_ = false;
    float wheelAngle_ = 0;
    bool thumbOnWheel_ = false;
    vec2 lastThumb_{0.0f};  // relative to the wheel's centre
    float slip_ = 0;
    float skidLevel_ = 0;  // the squeal's volume, easing after the slip
    bool braking_ = false;
    bool brakeHiss_ = false;
    double lastHiss_ = -1e9;  // game time of the last brake hiss
    std::vector<Ref<Object>> wheelObjects_;
    std::vector<quat> wheelRest_;
    float wheelbase_ = 5.0f;
    vec3 rearAxle_{0.0f};  // object space
};

}  // namespace ch
