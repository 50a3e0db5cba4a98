#include "platform/ScenarioRunner.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>
#include <set>
#include <sstream>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Numbers.h"
#include "platform/PrefStore.h"
#include "platform/Registry.h"
#include "platform/ScenarioHooks.h"
#include "platform/anim/Animator.h"
#include "platform/render/Camera.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UIText.h"

namespace ch {

namespace {

// A leading "+" is allowed for "clock +S".
std::optional<double> toNumber(const std::string& s) {
    std::string_view v(s);
    if (!v.empty() && v[0] == '+') v.remove_prefix(1);
    return parseNumber(v);
}

std::optional<long> toInt(const std::string& s) {
    const auto v = parseInteger(s);
    if (!v) return std::nullopt;
    return static_cast<long>(*v);
}

// "Class.member", or "Class[Path/To/Object].member" to name the one on that
// object when a scene holds several.
bool splitDotted(const std::string& w, std::string& cls, std::string& member) {
    const size_t close = w.find(']');
    const size_t dot = w.find('.', close == std::string::npos ? 0 : close);
    if (dot == std::string::npos || dot == 0 || dot + 1 == w.size()) return false;
    cls = w.substr(0, dot);
    member = w.substr(dot + 1);
    const size_t open = cls.find('[');
    if (open == std::string::npos) return close == std::string::npos;
    return open > 0 && close == cls.size() - 1 && close > open + 1;
}

// "Class" or "Class[Path]" alone: the object that component sits on.
bool bareComponent(const std::string& w) {
    const size_t open = w.find('[');
    if (open == std::string::npos) return !w.empty() && w.find('.') == std::string::npos && w.find(']') == std::string::npos;
    return open > 0 && w.back() == ']' && w.size() > open + 2 && w.find('.', 0) > open &&
           w.find(']') == w.size() - 1;
}

// "/Path/To/Object": an object by its path, whatever it carries.
bool objectPath(const std::string& w) { return w.size() > 1 && w[0] == '/' && w.back() != '/'; }

// Where a line names an object: a reference field, a component's own object,
// or a path.
bool namesObject(const std::string& w) {
    std::string a, b;
    return objectPath(w) || splitDotted(w, a, b) || bareComponent(w);
}

// Longest runs the runner accepts: a day of frames, a century of clock.
constexpr double kMaxWaitSeconds = 86400;
constexpr long kMaxFrames = 86400L * 60;
constexpr double kMaxClockShift = 100.0 * 365 * 86400;

// Short figures for messages, as %g would print them in the classic locale.
std::string fmt(double v) { return ch::formatGeneral(v, 6); }

const char* kSlots[] = {"top-left", "top-right", "smart", "large-top-right"};

}  // namespace

bool ScenarioRunner::split(const std::string& line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') break;
        if (c == '"') {
            std::string w;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    w += line[i + 1];
                    i += 2;
                    continue;
                }
                if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                w += line[i++];
            }
            if (!closed) {
                error = "unterminated quoted text";
                return false;
            }
            words.push_back("\x01" + w);  // marks a quoted word
            continue;
        }
        std::string w;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') w += line[i++];
        words.push_back(w);
    }
    return true;
}

namespace {
bool quoted(const std::string& w) { return !w.empty() && w[0] == '\x01'; }
std::string unq(const std::string& w) { return quoted(w) ? w.substr(1) : w; }

// Checks a line's shape; returns an empty string when it is well formed.
std::string checkShape(const std::vector<std::string>& w) {
    const std::string& cmd = w[0];
    auto n = w.size();
    std::string a, b;
    if (cmd == "frames")
        return n == 2 && toInt(w[1]) && *toInt(w[1]) >= 0 && *toInt(w[1]) <= kMaxFrames
                   ? ""
                   : "usage: frames N (0 to " + std::to_string(kMaxFrames) + ")";
    if (cmd == "wait")
        return n == 2 && toNumber(w[1]) && *toNumber(w[1]) >= 0 && *toNumber(w[1]) <= kMaxWaitSeconds
                   ? ""
                   : "usage: wait SECONDS (0 to " + fmt(kMaxWaitSeconds) + ")";
    if (cmd == "until") {
        const std::string usage = "usage: until SECONDS expect ... (0 to " + fmt(kMaxWaitSeconds) + ")";
        if (n < 4 || !toNumber(w[1]) || *toNumber(w[1]) < 0 || *toNumber(w[1]) > kMaxWaitSeconds ||
            w[2] != "expect")
            return usage;
        return checkShape(std::vector<std::string>(w.begin() + 2, w.end()));
    }
    if (cmd == "press") return n == 2 && splitDotted(w[1], a, b) ? "" : "usage: press Class.handler";
    if (cmd == "click") return n == 2 && namesObject(w[1]) ? "" : "usage: click Class.Field";
    if (cmd == "key") return n == 2 && w[1] == "back" ? "" : "usage: key back";
    if (cmd == "hold" || cmd == "release") {
        static const std::set<std::string> controls{"gas", "brake", "handbrake", "left", "right"};
        return n == 2 && controls.count(w[1]) ? "" : "usage: " + cmd + " gas|brake|handbrake|left|right";
    }
    if (cmd == "autopilot") return n == 2 && (w[1] == "on" || w[1] == "off") ? "" : "usage: autopilot on|off";
    if (cmd == "clock")
        return n == 2 && (w[1][0] == '+' || w[1][0] == '-') && toNumber(w[1]) &&
                       std::abs(*toNumber(w[1])) <= kMaxClockShift
                   ? ""
                   : "usage: clock +S or clock -S (at most a century)";
    if (cmd == "screenshot") return n == 2 ? "" : "usage: screenshot FILE";
    if (cmd == "load") return n == 2 ? "" : "usage: load SCENE";
    if (cmd == "set") {
        if (n == 5 && w[1] == "pref" && w[3] == "int" && toInt(w[4]) && *toInt(w[4]) >= INT32_MIN &&
            *toInt(w[4]) <= INT32_MAX)
            return "";
        if (n == 5 && w[1] == "pref" && w[3] == "text" && quoted(w[4])) return "";
        if (n == 6 && w[1] == "position" && namesObject(w[2]) && toNumber(w[3]) && toNumber(w[4]) && toNumber(w[5]))
            return "";
        return "usage: set pref KEY int N | set pref KEY text \"T\" (N a 32-bit integer) | set position Class.Field X Y Z";
    }
    if (cmd == "expect") {
        if (n < 2) return "usage: expect WHAT ...";
        const std::string& what = w[1];
        if (what == "scene") return n == 3 ? "" : "usage: expect scene NAME";
        if (what == "quit") return n == 2 ? "" : "usage: expect quit";
        if (what == "timescale" || what == "volume")
            return n == 3 && toNumber(w[2]) ? "" : "usage: expect " + what + " X";
        if (what == "pref") {
            if (n == 5 && w[3] == "==" && toInt(w[4])) return "";
            if (n == 5 && w[3] == "text" && quoted(w[4])) return "";
            if (n == 4 && w[3] == "absent") return "";
            return "usage: expect pref KEY == N | expect pref KEY text \"T\" | expect pref KEY absent";
        }
        if (what == "active")
            return n == 4 && namesObject(w[2]) && (w[3] == "true" || w[3] == "false")
                       ? ""
                       : "usage: expect active Class.Field true|false";
        if (what == "enabled")
            return n == 5 && namesObject(w[2]) && (w[4] == "true" || w[4] == "false")
                       ? ""
                       : "usage: expect enabled Class.Field COMPONENT true|false";
        if (what == "text")
            return n == 4 && namesObject(w[2]) && quoted(w[3]) ? "" : "usage: expect text Class.Field \"T\"";
        if (what == "position")
            return n == 7 && namesObject(w[2]) && toNumber(w[3]) && toNumber(w[4]) && toNumber(w[5]) &&
                           toNumber(w[6])
                       ? ""
                       : "usage: expect position Class.Field X Y Z TOL";
        if (what == "banner") {
            bool slot = false;
            for (auto* s : kSlots) slot |= n == 4 && w[2] == s;
            return slot && (w[3] == "visible" || w[3] == "hidden")
                       ? ""
                       : "usage: expect banner top-left|top-right|smart|large-top-right visible|hidden";
        }
        if (what == "loaded")
            return n == 4 && toInt(w[3]) ? "" : "usage: expect loaded SCENE N";
        if (what == "opened") return n == 3 && quoted(w[2]) ? "" : "usage: expect opened \"ADDRESS\"";
        if (what == "kinematic")
            return n == 4 && namesObject(w[2]) && (w[3] == "true" || w[3] == "false")
                       ? ""
                       : "usage: expect kinematic Class.Field true|false";
        if (what == "camera") return n == 3 && namesObject(w[2]) ? "" : "usage: expect camera Class.Field";
        if (what == "animator")
            return n == 4 && namesObject(w[2]) ? "" : "usage: expect animator Class.Field STATE";
        return "unknown expectation '" + what + "'";
    }
    return "unknown line '" + cmd + "'";
}
}  // namespace

bool ScenarioRunner::load(const std::string& text, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        ScenarioLine l;
        l.number = number;
        l.text = line;
        std::string why;
        if (!split(line, l.words, why)) {
            error = file_ + ":" + std::to_string(number) + ": " + why;
            return false;
        }
        if (l.words.empty()) continue;
        why = quoted(l.words[0]) ? "a line starts with a word, not a quoted text" : checkShape(l.words);
        if (!why.empty()) {
            error = file_ + ":" + std::to_string(number) + ": " + why;
            return false;
        }
        lines_.push_back(std::move(l));
    }
    return true;
}

int ScenarioRunner::fail(const ScenarioLine& l, const std::string& expected, const std::string& got) {
    if (probing_) {
        lastExpected_ = expected;
        lastGot_ = got;
    } else {
        std::fprintf(stderr, "%s:%d: expected %s, got %s\n", file_.c_str(), l.number, expected.c_str(), got.c_str());
    }
    return 1;
}

int ScenarioRunner::bad(const ScenarioLine& l, const std::string& why) {
    std::fprintf(stderr, "%s:%d: %s\n", file_.c_str(), l.number, why.c_str());
    return 2;
}

// Frames until the expectation holds, checked before each frame; at most
// `seconds` of frames, then the last miss is the failure.
int ScenarioRunner::until(const ScenarioLine& l, double frameSeconds) {
    const double seconds = *toNumber(l.words[1]);
    ScenarioLine inner = l;
    inner.words.assign(l.words.begin() + 2, l.words.end());
    const long limit = std::lround(seconds / frameSeconds);
    for (long i = 0;; ++i) {
        probing_ = true;
        const int rc = execute(inner, frameSeconds);
        probing_ = false;
        if (rc != 1) return rc;
        if (i >= limit || engine_.quitRequested)
            return fail(l, lastExpected_ + " within " + fmt(seconds) + " s", lastGot_);
        engine_.frame(frameSeconds);
    }
}

void ScenarioRunner::runFrames(long n, double frameSeconds) {
    for (long i = 0; i < n && !engine_.quitRequested; ++i) engine_.frame(frameSeconds);
}

int ScenarioRunner::run(double frameSeconds) {
    for (const ScenarioLine& l : lines_) {
        const int rc = execute(l, frameSeconds);
        if (rc != 0) return rc;
    }
    return 0;
}

// Class.member lookups: the one component of that class whose object is
// active in the hierarchy; if none is, the only one there is.
Component* ScenarioRunner::namedComponent(Engine& engine, const std::string& name, std::string& failure) {
    const size_t open = name.find('[');
    if (open != std::string::npos) {
        const std::string cls = name.substr(0, open), path = name.substr(open + 1, name.size() - open - 2);
        Object* o = engine.scene().find(path);
        if (!o) o = engine.persistent().find(path);
        Component* c = o ? o->getByClass(cls) : nullptr;
        if (!c) failure = o ? "no " + cls + " on " + path : "no object " + path;
        return c;
    }
    const std::string& cls = name;
    std::vector<Component*> all, active;
    for (Scene* s : {&engine.scene(), &engine.persistent()})
        for (Component* c : s->componentsInOrder())
            if (c->lifeToken()->alive && c->className() == cls) {
                all.push_back(c);
                if (c->owner()->activeInHierarchy()) active.push_back(c);
            }
    if (active.size() == 1) return active[0];
    if (active.empty() && all.size() == 1) return all[0];
    failure = active.size() > 1 ? std::to_string(active.size()) + " active " + cls + " components"
                                : std::to_string(all.size()) + " " + cls + " components";
    return nullptr;
}

bool ScenarioRunner::namedTarget(Engine& engine, const std::string& dotted, Object*& target, Component*& comp,
                                 NameMiss& miss) {
    miss = {};
    comp = nullptr;
    target = nullptr;
    if (objectPath(dotted)) {
        const std::string path = dotted.substr(1);
        target = engine.scene().find(path);
        if (!target) target = engine.persistent().find(path);
        if (!target) miss = {false, "an object at " + dotted, "none"};
        return target != nullptr;
    }
    std::string cls, field;
    if (bareComponent(dotted)) {
        cls = dotted;
    } else if (!splitDotted(dotted, cls, field)) {
        miss = {true, "", "\"" + dotted + "\" names no object (expected Class, Class.Field or /path)"};
        return false;
    }
    std::string failure;
    comp = namedComponent(engine, cls, failure);
    if (!comp) {
        miss = {false, "one " + cls, failure};
        return false;
    }
    if (field.empty()) {
        target = comp->owner();
        return true;
    }
    const FieldInfo* f = comp->classInfo().field(field);
    if (!f || !f->target) {
        miss = {true, "", comp->className() + " has no reference field '" + field + "'"};
        return false;
    }
    target = f->target(*comp);
    return true;
}

int ScenarioRunner::execute(const ScenarioLine& l, double frameSeconds) {
    const auto& w = l.words;
    const std::string& cmd = w[0];

    std::string failure;
    auto findComponent = [&](const std::string& name) { return namedComponent(engine_, name, failure); };
    auto fieldTarget = [&](const std::string& dotted, Object*& target, Component*& comp) -> int {
        NameMiss miss;
        if (namedTarget(engine_, dotted, target, comp, miss)) return 0;
        return miss.malformed ? bad(l, miss.got) : fail(l, miss.expected, miss.got);
    };

    if (cmd == "frames") {
        runFrames(*toInt(w[1]), frameSeconds);
        return 0;
    }
    if (cmd == "wait") {
        runFrames(std::lround(*toNumber(w[1]) / frameSeconds), frameSeconds);
        return 0;
    }
    if (cmd == "until") return until(l, frameSeconds);
    if (cmd == "press") {
        std::string cls, handler;
        splitDotted(w[1], cls, handler);
        Component* c = findComponent(cls);
        if (!c) return fail(l, "one " + cls, failure);
        if (!c->classInfo().hasHandler(handler)) return bad(l, c->className() + " has no handler '" + handler + "'");
        engine_.callHandler(*c, handler);
        return 0;
    }
    if (cmd == "click") {
        Object* target = nullptr;
        Component* comp = nullptr;
        if (int rc = fieldTarget(w[1], target, comp)) return rc;
        if (!target) return fail(l, w[1] + " to refer to an object", "an empty reference");
        const auto centre = engine_.ui().screenCenter(*target);
        if (!centre) return fail(l, w[1] + " to be a UI element", "an object without a UI rect");
        engine_.queuePointer({0, *centre, PointerEvent::Down});
        engine_.queuePointer({0, *centre, PointerEvent::Up});
        return 0;
    }
    if (cmd == "key") {
        engine_.queueBackKey();
        return 0;
    }
    if (cmd == "hold" || cmd == "release") {
        std::string error;
        if (!vehicleHold(w[1], cmd == "hold", error)) return bad(l, error);
        return 0;
    }
    if (cmd == "autopilot") {
        std::string error;
        if (!vehicleAutopilot(w[1] == "on", error)) return bad(l, error);
        return 0;
    }
    if (cmd == "clock") {
        // The claim time must stay a date the store can write and read back:
        // four-digit years, from 1900 on.
        const double shift = *toNumber(w[1]);
        const std::time_t to = engine_.localNow() + static_cast<std::time_t>(shift);
        std::tm tm{};
        if (!localtime_r(&to, &tm) || tm.tm_year + 1900 < 1900 || tm.tm_year + 1900 > 9999)
            return bad(l, "clock would leave the years 1900 to 9999");
        engine_.shiftClock(shift);
        return 0;
    }
    if (cmd == "load") {
        // As a component would ask: the scene comes at the end of the next frame.
        engine_.requestLoad(unq(w[1]));
        return 0;
    }
    if (cmd == "screenshot") {
        std::string error;
        if (!engine_.renderer().screenshot(unq(w[1]), error)) return bad(l, "screenshot failed: " + error);
        return 0;
    }
    if (cmd == "set" && w[1] == "position") {
        Object* target = nullptr;
        Component* comp = nullptr;
        if (int rc = fieldTarget(w[2], target, comp)) return rc;
        if (!target) return fail(l, w[2] + " to refer to an object", "an empty reference");
        target->setPosition(vec3(*toNumber(w[3]), *toNumber(w[4]), *toNumber(w[5])));
        return 0;
    }
    if (cmd == "set") {
        const std::string key = unq(w[2]);
        if (w[3] == "int") {
            engine_.prefs().setInt(key, static_cast<int32_t>(*toInt(w[4])));
        } else {
            engine_.prefs().setString(key, unq(w[4]));
        }
        return 0;
    }
    // expect ...
    const std::string& what = w[1];
    if (what == "scene") {
        const std::string got = engine_.scene().name();
        return got == unq(w[2]) ? 0 : fail(l, "scene " + unq(w[2]), "scene " + got);
    }
    if (what == "quit") return engine_.quitRequested ? 0 : fail(l, "quit", "the game still running");
    if (what == "timescale" || what == "volume") {
        const double want = *toNumber(w[2]);
        const double got = what == "timescale" ? engine_.timeScale : engine_.listenerVolume;
        return std::abs(got - want) < 1e-4 ? 0 : fail(l, what + " " + fmt(want), fmt(got));
    }
    if (what == "pref") {
        const std::string key = unq(w[2]);
        PrefStore& p = engine_.prefs();
        if (w[3] == "absent") return p.hasKey(key) ? fail(l, key + " absent", "it present") : 0;
        if (w[3] == "==") {
            const long want = *toInt(w[4]);
            const int got = p.getInt(key);
            return got == want ? 0 : fail(l, key + " == " + std::to_string(want), std::to_string(got));
        }
        const std::string got = p.getString(key);
        return got == unq(w[4]) ? 0 : fail(l, key + " text \"" + unq(w[4]) + "\"", "\"" + got + "\"");
    }
    if (what == "banner") {
        bool visible = false;
        std::string error;
        if (!adBannerVisible(w[2], visible, error)) return bad(l, error);
        const bool want = w[3] == "visible";
        return visible == want ? 0 : fail(l, w[2] + " " + w[3], visible ? "visible" : "hidden");
    }
    if (what == "loaded") {
        const auto it = engine_.loadCounts.find(unq(w[2]));
        const long got = it == engine_.loadCounts.end() ? 0 : it->second;
        const long want = *toInt(w[3]);
        return got == want ? 0 : fail(l, unq(w[2]) + " loaded " + std::to_string(want) + " times", std::to_string(got));
    }
    if (what == "opened") {
        const auto& opened = engine_.openedAddresses;
        const std::string got = opened.empty() ? "nothing opened" : "\"" + opened.back() + "\"";
        return !opened.empty() && opened.back() == unq(w[2]) ? 0 : fail(l, "\"" + unq(w[2]) + "\" opened", got);
    }
    Object* target = nullptr;
    Component* comp = nullptr;
    if (int rc = fieldTarget(w[2], target, comp)) return rc;
    if (!target) return fail(l, w[2] + " to refer to an object", "an empty reference");
    if (what == "active") {
        const bool want = w[3] == "true";
        return target->activeSelf() == want ? 0
                                            : fail(l, w[2] + " active " + w[3], target->activeSelf() ? "true" : "false");
    }
    if (what == "enabled") {
        Component* c = target->getByClass(w[3]);
        if (!c) return fail(l, target->name() + " to carry " + w[3], "no such component");
        const bool want = w[4] == "true";
        return c->enabled() == want ? 0 : fail(l, w[2] + " " + w[3] + " enabled " + w[4], c->enabled() ? "true" : "false");
    }
    if (what == "kinematic") {
        bool kinematic = false;
        std::string error;
        if (!bodyKinematic(*target, kinematic, error)) return fail(l, w[2] + " to carry a rigid body", error);
        const bool want = w[3] == "true";
        return kinematic == want ? 0 : fail(l, w[2] + " kinematic " + w[3], kinematic ? "true" : "false");
    }
    if (what == "camera") {
        if (!target->get<Camera>()) return fail(l, w[2] + " to carry a camera", "no camera");
        const Camera* drawing = Camera::drawing(engine_.allRoots());
        if (drawing && drawing->owner() == target) return 0;
        return fail(l, "the camera on " + target->path() + " to draw",
                    drawing ? "the one on " + drawing->owner()->path() : "no camera drawing");
    }
    if (what == "animator") {
        auto* a = target->get<Animator>();
        if (!a) return fail(l, w[2] + " to carry an animator", "no animator");
        return a->state() == unq(w[3]) ? 0 : fail(l, "animator state " + unq(w[3]), "\"" + a->state() + "\"");
    }
    if (what == "text") {
        auto* t = target->get<UIText>();
        if (!t) return fail(l, w[2] + " to be a UI text", "an object without UIText");
        return t->text == unq(w[3]) ? 0 : fail(l, "text \"" + unq(w[3]) + "\"", "\"" + t->text + "\"");
    }
    if (what == "position") {
        const vec3 want(*toNumber(w[3]), *toNumber(w[4]), *toNumber(w[5]));
        const double tol = *toNumber(w[6]);
        const vec3 got = target->position();
        if (glm::length(got - want) <= tol) return 0;
        return fail(l, "position " + fmt(want.x) + " " + fmt(want.y) + " " + fmt(want.z) + " within " + fmt(tol),
                    fmt(got.x) + " " + fmt(got.y) + " " + fmt(got.z));
    }
    return bad(l, "unknown line");
}

}  // namespace ch
