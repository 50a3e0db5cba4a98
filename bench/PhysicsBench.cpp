// One physics step of a busy level: the driven truck (six raycast wheels,
// drivetrain, anti-roll) circling on the proving ground's terrain and road,
// 20 kinematic traffic bodies moving through the scene and a dozen trigger
// volumes watching them. Target: under 0.5 ms a step (120 steps a second).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "HeadlessGame.h"
#include "core/Object.h"
#include "core/Time.h"
#include "core/physics/BoxCollider.h"
#include "core/physics/RigidBody.h"
#include "core/physics/TriggerVolume.h"
#include "core/vehicle/VehicleController.h"
#include "core/vehicle/VehicleScenario.h"

namespace {

void BM_PhysicsStepTruckAndTraffic(benchmark::State& state) {
    HeadlessGame game("TestTrack");
    ch::Engine& engine = *game.engine;
    engine.start();

    // Traffic: boxes the size of cars and vans, two lanes each way on the far straight.
    std::vector<ch::Object*> traffic;
    for (int i = 0; i < 20; ++i) {
        ch::Object* car = engine.scene().addRoot(std::make_unique<ch::Object>("Traffic" + std::to_string(i)));
        car->setTag("Traffic");
        car->add<ch::RigidBody>()->kinematic = true;
        car->add<ch::BoxCollider>()->size = ch::vec3(2.0f, 1.6f, i % 3 ? 4.5f : 7.0f);
        traffic.push_back(car);
    }
    for (int i = 0; i < 12; ++i) {
        ch::Object* zone = engine.scene().addRoot(std::make_unique<ch::Object>("Zone" + std::to_string(i)));
        zone->setPosition(ch::vec3(i % 2 ? 300.0f : 0.0f, 3, -100.0f + 100.0f * float(i)));
        zone->add<ch::TriggerVolume>()->size = ch::vec3(14, 6, 6);
    }
    // The truck circles on full lock and full throttle.
    std::string error;
    ch::vehicleHold("gas", true, error);
    ch::vehicleHold("right", true, error);
    for (int i = 0; i < 120; ++i) engine.frame(1.0 / 60.0);

    ch::PhysicsWorld& physics = *engine.physics();
    double t = 0;
    for (auto _ : state) {
        t += ch::Time::fixedDeltaTime;
        for (size_t i = 0; i < traffic.size(); ++i) {
            const float lane = 300.0f + (i % 2 ? 1.0f : -1.0f) * (i % 4 < 2 ? 2.5f : 6.0f);
            const float z = 500.0f + 600.0f * float(std::sin(t * 0.03 + double(i)));
            traffic[i]->setPosition(ch::vec3(lane, 0.8f, z));
        }
        physics.fixedStep(ch::Time::fixedDeltaTime);
    }
    // Proof the truck was driving, not parked, while it was timed.
    const ch::VehicleController* truck = engine.scene().find("OilTanker1")->get<ch::VehicleController>();
    state.counters["truck_kmh"] = truck->speedKmh();
    ch::VehicleScenario::releaseAll();
}
BENCHMARK(BM_PhysicsStepTruckAndTraffic)->Unit(benchmark::kMicrosecond);

}  // namespace
