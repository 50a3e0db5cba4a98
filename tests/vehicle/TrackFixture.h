#pragma once
// The proving ground (content/scenes/TestTrack.yaml) on a headless engine
// with real physics, and a few ways to drive on it.
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/EngineHarness.h"
#include "core/Object.h"
#include "kit/TestBackends.h"
#include "core/physics/RigidBody.h"
#include "core/vehicle/ChaseCamera.h"
#include "core/vehicle/VehicleController.h"
#include "core/vehicle/VehicleScenario.h"

namespace ch::test {

struct Track {
    EngineHarness h{gameContent(), "TestTrack", true};  // wheels are placed only where they are seen

    Track() {
        VehicleScenario::releaseAll();
        ChaseCamera::Cam12 = ChaseCamera::Cam3 = false;
        h.engine->setPhysics(makePhysicsWorld());
        h.engine->start();
    }
    ~Track() { VehicleScenario::releaseAll(); }

    Object& obj(const std::string& path) {
        Object* o = h.find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    // Truck n out on the start line, the other two switched off.
    VehicleController& drive(int n) {
        for (int i = 1; i <= 3; ++i) {
            obj("OilTanker" + std::to_string(i)).setActive(i == n);
            obj("ChaseCameraRig" + std::to_string(i)).setActive(i == n);
        }
        return *obj("OilTanker" + std::to_string(n)).get<VehicleController>();
    }
    void seconds(double s) { h.frames(int(std::lround(s * 60.0))); }
    void hold(const std::string& control, bool on) {
        std::string error;
        if (!vehicleHold(control, on, error)) throw std::runtime_error(error);
    }
    // Runs until `done` holds or `limit` seconds pass; the time it took, or -1.
    template <class Pred>
    double until(Pred done, double limit) {
        for (int f = 0; f < int(limit * 60.0); ++f) {
            h.frames(1);
            if (done()) return (f + 1) / 60.0;
        }
        return -1;
    }
};

}  // namespace ch::test
