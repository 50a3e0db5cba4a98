/*
 * Answers one question about the running engine with a JSON text put together by hand. The
 * question's name is compared against the known ones in turn; the matching branch reads the
 * engine, the UI or the current vehicle, and three small helpers spell out strings, numbers and
 * booleans. An unknown question, a name that finds nothing or an absent vehicle gives the bare
 * word null.
 */
#include "app/web/WebQuery.h"

#include <cstdio>
#include <variant>

#include "core/Engine.h"
#include "core/Object.h"
#include "core/PrefStore.h"
#include "core/ScenarioRunner.h"
#include "core/Scene.h"
#include "core/ui/UISystem.h"
#include "core/ui/UIText.h"
#include "core/vehicle/VehicleController.h"
#include "core/vehicle/VehicleScenario.h"

namespace ch {

namespace {

// Bytes from 0x80 up pass through as they are, so UTF-8 text stays UTF-8. The loop variable is
// unsigned because a signed one would make such a byte negative and send it to the control
// character branch.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

std::string number(double v) {
    char buf[32];
    // Four significant digits: 12.3456 gives 12.35, and 123456 gives 1.235e+05, which JSON also
    // accepts.
    std::snprintf(buf, sizeof buf, "%.4g", v);  // the classic locale's point: LC_NUMERIC stays "C"
    return buf;
}

const char* flag(bool b) { return b ? "true" : "false"; }

}  // namespace

std::string webQuery(Engine& engine, const std::string& what, const std::string& arg) {
    if (what == "state") {
        return "{\"scene\":" + quoted(engine.scene().name()) + ",\"framesDrawn\":" +
               std::to_string(engine.framesDrawn) + ",\"away\":" + flag(engine.away()) +
               ",\"timeScale\":" + number(engine.timeScale) + ",\"quitRequested\":" + flag(engine.quitRequested) +
               ",\"saveProblem\":" + quoted(engine.prefs().unsavedReason()) + "}";
    }
    if (what == "pref") {
        PrefStore& prefs = engine.prefs();
        // Asked first, so that a missing key gives null and not the number 0.
        if (!prefs.hasKey(arg)) return "null";
        // The store says which kind a key holds only through its reads: a text
        // that reads as empty is an int.
        const std::string text = prefs.getString(arg);
        return text.empty() ? std::to_string(prefs.getInt(arg)) : quoted(text);
    }
    if (what == "center") {
        Object* target = nullptr;
        Component* comp = nullptr;
        ScenarioRunner::NameMiss miss;
        if (!ScenarioRunner::namedTarget(engine, arg, target, comp, miss) || !target || !target->activeInHierarchy())
            return "null";
        const auto c = engine.ui().screenCenter(*target);
        return c ? "{\"x\":" + number(c->x) + ",\"y\":" + number(c->y) + "}" : "null";
    }
    if (what == "text") {
        // What a UI text named as a scenario line names it says now.
        Object* target = nullptr;
        Component* comp = nullptr;
        ScenarioRunner::NameMiss miss;
        // Unlike "center", this does not ask whether the element is active, so a hidden text can
        // still be read.
        if (!ScenarioRunner::namedTarget(engine, arg, target, comp, miss) || !target) return "null";
        const UIText* t = target->get<UIText>();
        return t ? quoted(t->text) : "null";
    }
    if (what == "truck") {
        const VehicleController* v = VehicleController::current();
        if (!v || !v->isActiveAndEnabled()) return "null";
        // Tilt wins when both mode flags are set.
        return "{\"speedKmh\":" + number(v->speedKmh()) + ",\"steering\":" + number(v->steering()) +
               ",\"gear\":" + std::to_string(v->gear()) + ",\"reversing\":" + flag(v->reversing()) +
               ",\"steeringMode\":" + quoted(v->tiltSteering ? "tilt" : v->steeringWheelMode ? "wheel" : "buttons") + "}";
    }
    if (what == "autopilot") {
        std::string error;
        const DriveInput* in = VehicleScenario::advice(error);
        if (!in) return "null";
        return "{\"gas\":" + number(in->gas) + ",\"brake\":" + number(in->brake) + ",\"steer\":" + number(in->steer) +
               ",\"handbrake\":" + flag(in->handbrake) + "}";
    }
    return "null";
}

}  // namespace ch
