/*
 * Parses a script into checked lines, then carries them out one after another against the engine.
 * Every line is matched to its form while loading, so the steps can read numbers and words by
 * position without testing them again. A line goes through execute(), which passes expectations on
 * to expect() and those about a named object to expectOf(). The results are 0 for done, 1 for a
 * missed expectation and 2 for a line that cannot be carried out; the first one that is not 0 ends
 * the run. Frames are run under a shared budget and an outside stop signal.
 */
#include "core/ScenarioRunner.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>
#include <sstream>

#include "core/Component.h"
#include "core/Engine.h"
#include "core/Numbers.h"
#include "core/PrefStore.h"
#include "core/PrintableText.h"
#include "core/Registry.h"
#include "core/ScenarioHooks.h"
#include "core/ScenarioLanguage.h"
#include "core/ScenarioWords.h"
#include "core/anim/Animator.h"
#include "core/render/Camera.h"
#include "core/ui/UISystem.h"
#include "core/ui/UIText.h"

namespace ch {

namespace {

using namespace scenario;

// Short figures for messages, as %g would print them in the classic locale.
std::string fmt(double v) { return ch::formatGeneral(v, 6); }

}  // namespace

// Breaks a line into words at blanks. Quotes and '#' have a meaning only at the start of a word,
// so a#b and a"b each stay one plain word.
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
                // A backslash takes the next character as it is, so \" does not close the text and
                // \n gives the letter n. One at the very end of the line has nothing to take and
                // is kept, and the text then counts as unterminated.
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
            // The mark tells the text "true" from the word true, and it keeps an empty text from
            // being an empty word, so code may look at a word's first character.
            words.push_back("\x01" + w);  // marks a quoted word
            continue;
        }
        std::string w;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') w += line[i++];
        words.push_back(w);
    }
    return true;
}

// Stops at the first malformed line; the lines before it are already in lines_, so a caller should
// not run the script after a failure.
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
            error = printableText(file_ + ":" + std::to_string(number) + ": " + why);
            return false;
        }
        // Blank and comment lines are dropped but still counted, which keeps the numbers in
        // messages equal to those in the file.
        if (l.words.empty()) continue;
        l.form = quoted(l.words[0]) ? -1 : matchScenarioLine(l.words, why);
        if (quoted(l.words[0])) why = "a line starts with a word, not a quoted text";
        if (l.form < 0) {
            error = printableText(file_ + ":" + std::to_string(number) + ": " + why);
            return false;
        }
        lines_.push_back(std::move(l));
    }
    return true;
}

// A miss. While until() is probing, the texts are only remembered, because a miss before the time
// is up is normal and must not be printed.
int ScenarioRunner::fail(const ScenarioLine& l, const std::string& expected, const std::string& got) {
    if (probing_) {
        lastExpected_ = expected;
        lastGot_ = got;
    } else {
        const std::string line = file_ + ":" + std::to_string(l.number) + ": expected " + expected + ", got " + got;
        std::fprintf(stderr, "%s\n", printableText(line).c_str());
    }
    return 1;
}

// Unlike a miss, this is printed even while until() is probing, and its 2 ends the wait at once,
// since waiting longer would not help.
int ScenarioRunner::bad(const ScenarioLine& l, const std::string& why) {
    std::fprintf(stderr, "%s\n", printableText(file_ + ":" + std::to_string(l.number) + ": " + why).c_str());
    return 2;
}

// Frames until the expectation holds, checked before each frame; at most
// `seconds` of frames, then the last miss is the failure.
int ScenarioRunner::until(const ScenarioLine& l, double frameSeconds) {
    // The form has been matched at load, so the number is there and within its range.
    const double seconds = *number(l.words[1]);
    ScenarioLine inner = l;
    // Drops "until S", leaving a line that starts with "expect". The copy keeps the line number,
    // so a failure points to the `until` line.
    inner.words.assign(l.words.begin() + 2, l.words.end());
    std::string unused;
    inner.form = matchScenarioLine(inner.words, unused);
    // 5 s at 1/60 s a frame gives 300 frames. The expectation is then checked up to 301 times:
    // before each frame and once after the last.
    const long limit = std::lround(seconds / frameSeconds);
    for (long i = 0;; ++i) {
        probing_ = true;
        const int rc = execute(inner, frameSeconds);
        probing_ = false;
        if (rc != 1) return rc;
        // takeFrame() comes last because it uses up a frame of the budget, which must not happen
        // when no frame will follow. The texts come from the probe just made, so the message shows
        // the latest state.
        if (i >= limit || engine_.quitRequested || !takeFrame())
            return fail(l, lastExpected_ + " within " + fmt(seconds) + " s", lastGot_);
        // A stop from outside is not a miss: this returns 0 and run() ends on the stopped_ flag.
        if (stopping()) return 0;
        engine_.frame(frameSeconds);
    }
}

// Ends early, without an error, on a quit, a stop or a spent budget. After a quit the following
// lines are still carried out, which lets a script check the state the game left behind.
void ScenarioRunner::runFrames(long n, double frameSeconds) {
    for (long i = 0; i < n && !engine_.quitRequested && !stopping() && takeFrame(); ++i) engine_.frame(frameSeconds);
}

// Once true, the answer sticks: stop_ is not asked again, and the line being run at that moment is
// kept in stoppedAt_.
bool ScenarioRunner::stopping() {
    if (!stopped_ && stop_ && stop_()) {
        stopped_ = true;
        stoppedAt_ = line_;
    }
    return stopped_;
}

// The seconds are counted from the first frame taken after this call, not from the call itself, so
// setup before it costs nothing. A negative frame count removes both limits.
void ScenarioRunner::limitFrames(long frames, double seconds) {
    framesLeft_ = frames;
    limitSeconds_ = seconds;
    firstFrame_ = {};
}

bool ScenarioRunner::takeFrame() {
    if (framesLeft_ < 0) return true;
    const auto now = std::chrono::steady_clock::now();
    // The clock's zero time stands for "no frame taken yet".
    if (firstFrame_ == std::chrono::steady_clock::time_point{}) firstFrame_ = now;
    if (framesLeft_ == 0 || std::chrono::duration<double>(now - firstFrame_).count() > limitSeconds_) return false;
    --framesLeft_;
    return true;
}

int ScenarioRunner::run(double frameSeconds) {
    for (const ScenarioLine& l : lines_) {
        line_ = l.number;
        const int rc = execute(l, frameSeconds);
        // A stop can come during a line that returned 0, so the flag is tested as well as the
        // result.
        if (rc != 0 || stopped_) return rc;
    }
    return 0;
}

// Class.member lookups: the one component of that class whose object is
// active in the hierarchy; if none is, the only one there is.
Component* ScenarioRunner::namedComponent(Engine& engine, const std::string& name, std::string& failure) {
    // Class[path] picks the component on one given object. In "Truck[World/Truck]" the bracket is
    // at 5 and the length is 18, so the path is the 18 - 5 - 2 = 11 characters from position 6.
    // The closing bracket has to be the last character.
    const size_t open = name.find('[');
    if (open != std::string::npos) {
        const std::string cls = name.substr(0, open), path = name.substr(open + 1, name.size() - open - 2);
        Object* o = engine.scene().find(path);
        // The active scene comes first; a persistent object is found only if the scene has none at
        // that path.
        if (!o) o = engine.persistent().find(path);
        Component* c = o ? o->getByClass(cls) : nullptr;
        if (!c) failure = o ? "no " + cls + " on " + path : "no object " + path;
        return c;
    }
    const std::string& cls = name;
    std::vector<Component*> all, active;
    // Components already marked as destroyed may still be listed, so they are left out by their
    // life token; otherwise they would make a name ambiguous.
    for (Scene* s : {&engine.scene(), &engine.persistent()})
        for (Component* c : s->componentsInOrder())
            if (c->lifeToken()->alive && c->className() == cls) {
                all.push_back(c);
                if (c->owner()->activeInHierarchy()) active.push_back(c);
            }
    // One active component wins over any number of inactive ones.
    if (active.size() == 1) return active[0];
    if (active.empty() && all.size() == 1) return all[0];
    // Two active ones are ambiguous and give "2 active Truck components". With none active, the
    // count is of all of them: "0 Truck components" or "3 Truck components".
    failure = active.size() > 1 ? std::to_string(active.size()) + " active " + cls + " components"
                                : std::to_string(all.size()) + " " + cls + " components";
    return nullptr;
}

// Resolves /path, Class or Class.Field to an object. False comes with the reason in `miss`, where
// `malformed` separates a name that cannot be right from an object that is not there at the
// moment. True may still come with a null target, when a reference field is empty.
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
    // Just the fields holding a single object or component reference have a target function; a
    // number, a text or a list of objects is reported as no reference field.
    const FieldInfo* f = comp->classInfo().field(field);
    if (!f || !f->target) {
        miss = {true, "", comp->className() + " has no reference field '" + field + "'"};
        return false;
    }
    target = f->target(*comp);
    return true;
}

// Turns a failed lookup into a result code: 2 for a malformed name, 1 for something absent. An
// empty reference counts as absent too, so `until` can wait for it to be filled.
int ScenarioRunner::target(const ScenarioLine& l, const std::string& name, Object*& out) {
    Component* comp = nullptr;
    NameMiss miss;
    if (!namedTarget(engine_, name, out, comp, miss))
        return miss.malformed ? bad(l, miss.got) : fail(l, miss.expected, miss.got);
    if (!out) return fail(l, name + " to refer to an object", "an empty reference");
    return 0;
}

int ScenarioRunner::execute(const ScenarioLine& l, double frameSeconds) {
    const auto& w = l.words;
    switch (scenarioForms()[size_t(l.form)].step) {
        case ScenarioStep::Frames: runFrames(*integer(w[1]), frameSeconds); return 0;
        // Waiting is counted in frames: "wait 0.5" at 1/60 s a frame runs 30 of them.
        case ScenarioStep::Wait: runFrames(std::lround(*number(w[1]) / frameSeconds), frameSeconds); return 0;
        case ScenarioStep::Until: return until(l, frameSeconds);
        case ScenarioStep::Press: {
            std::string cls, handler, failure;
            // The result can be ignored, because the form accepted this word only if it splits.
            splitDotted(w[1], cls, handler);
            Component* c = namedComponent(engine_, cls, failure);
            if (!c) return fail(l, "one " + cls, failure);
            // A component that is missing may turn up later and is a miss; a handler its class
            // does not have never will, so that is an error of the script.
            if (!c->classInfo().hasHandler(handler)) return bad(l, c->className() + " has no handler '" + handler + "'");
            engine_.callHandler(*c, handler);
            return 0;
        }
        case ScenarioStep::Click: {
            Object* o = nullptr;
            if (int rc = target(l, w[1], o)) return rc;
            const auto centre = engine_.ui().screenCenter(*o);
            if (!centre) return fail(l, w[1] + " to be a UI element", "an object without a UI rect");
            // Both events are queued before any frame is run here, the press ahead of the release.
            engine_.queuePointer({0, *centre, PointerEvent::Down});
            engine_.queuePointer({0, *centre, PointerEvent::Up});
            return 0;
        }
        case ScenarioStep::Key: engine_.queueBackKey(); return 0;
        case ScenarioStep::Hold:
        case ScenarioStep::Release: {
            std::string error;
            // Both steps share this case, so the first word tells them apart.
            if (!vehicleHold(w[1], w[0] == "hold", error)) return bad(l, error);
            return 0;
        }
        case ScenarioStep::Autopilot: {
            std::string error;
            if (!vehicleAutopilot(w[1] == "on", error)) return bad(l, error);
            return 0;
        }
        case ScenarioStep::Clock: {
            // The claim time must stay a date the store can write and read back:
            // four-digit years, from 1900 on.
            const double shift = *number(w[1]);
            // The check comes before the clock is moved, so a refused line changes nothing. It
            // drops fractions of a second, while shiftClock() gets the shift in full.
            const std::time_t to = engine_.localNow() + static_cast<std::time_t>(shift);
            std::tm tm{};
            // tm_year counts from 1900, so 2024 is stored as 124. localtime_r gives null when the
            // year does not fit its field.
            if (!localtime_r(&to, &tm) || tm.tm_year + 1900 < 1900 || tm.tm_year + 1900 > 9999)
                return bad(l, "clock would leave the years 1900 to 9999");
            engine_.shiftClock(shift);
            return 0;
        }
        case ScenarioStep::Load:
            // As a component would ask: the scene comes at the end of the next frame.
            engine_.requestLoad(unquoted(w[1]));
            return 0;
        case ScenarioStep::Screenshot: {
            std::string error;
            if (!engine_.renderer().screenshot(unquoted(w[1]), error)) return bad(l, "screenshot failed: " + error);
            return 0;
        }
        case ScenarioStep::SetPosition: {
            Object* o = nullptr;
            if (int rc = target(l, w[2], o)) return rc;
            o->setPosition(vec3(*number(w[3]), *number(w[4]), *number(w[5])));
            return 0;
        }
        // The form limits the number to 32 bits, so the cast loses nothing.
        case ScenarioStep::SetPrefInt: engine_.prefs().setInt(unquoted(w[2]), static_cast<int32_t>(*integer(w[4]))); return 0;
        case ScenarioStep::SetPrefText: engine_.prefs().setString(unquoted(w[2]), unquoted(w[4])); return 0;
        default: return expect(l);
    }
}

int ScenarioRunner::expect(const ScenarioLine& l) {
    const auto& w = l.words;
    const ScenarioStep step = scenarioForms()[size_t(l.form)].step;
    switch (step) {
        case ScenarioStep::ExpectScene: {
            const std::string got = engine_.scene().name();
            return got == unquoted(w[2]) ? 0 : fail(l, "scene " + unquoted(w[2]), "scene " + got);
        }
        case ScenarioStep::ExpectQuit: return engine_.quitRequested ? 0 : fail(l, "quit", "the game still running");
        case ScenarioStep::ExpectTimescale:
        case ScenarioStep::ExpectVolume: {
            const double want = *number(w[2]);
            const double got = step == ScenarioStep::ExpectTimescale ? engine_.timeScale : engine_.listenerVolume;
            // A small tolerance absorbs rounding between decimal figures in the script and the
            // stored value: 0.50005 passes for 0.5, 0.501 does not.
            return std::abs(got - want) < 1e-4 ? 0 : fail(l, w[1] + " " + fmt(want), fmt(got));
        }
        case ScenarioStep::ExpectPrefAbsent: {
            const std::string key = unquoted(w[2]);
            return engine_.prefs().hasKey(key) ? fail(l, key + " absent", "it present") : 0;
        }
        case ScenarioStep::ExpectPrefInt: {
            const std::string key = unquoted(w[2]);
            const long want = *integer(w[4]);
            const int got = engine_.prefs().getInt(key);
            return got == want ? 0 : fail(l, key + " == " + std::to_string(want), std::to_string(got));
        }
        case ScenarioStep::ExpectPrefText: {
            const std::string key = unquoted(w[2]);
            const std::string got = engine_.prefs().getString(key);
            return got == unquoted(w[4]) ? 0 : fail(l, key + " text \"" + unquoted(w[4]) + "\"", "\"" + got + "\"");
        }
        case ScenarioStep::ExpectBanner: {
            bool visible = false;
            std::string error;
            // Without an advertising service this is an error, not a miss, so an `until` around it
            // ends at once.
            if (!adBannerVisible(w[2], visible, error)) return bad(l, error);
            const bool want = w[3] == "visible";
            return visible == want ? 0 : fail(l, w[2] + " " + w[3], visible ? "visible" : "hidden");
        }
        case ScenarioStep::ExpectLoaded: {
            const auto it = engine_.loadCounts.find(unquoted(w[2]));
            // A scene that was never loaded has no entry and counts as 0, so "expect loaded Garage
            // 0" can hold.
            const long got = it == engine_.loadCounts.end() ? 0 : it->second;
            const long want = *integer(w[3]);
            return got == want ? 0
                               : fail(l, unquoted(w[2]) + " loaded " + std::to_string(want) + " times", std::to_string(got));
        }
        case ScenarioStep::ExpectOpened: {
            const auto& opened = engine_.openedAddresses;
            // back() must not be called on an empty list, so both this text and the comparison
            // below test for that first.
            const std::string got = opened.empty() ? "nothing opened" : "\"" + opened.back() + "\"";
            return !opened.empty() && opened.back() == unquoted(w[2]) ? 0
                                                                      : fail(l, "\"" + unquoted(w[2]) + "\" opened", got);
        }
        default: return expectOf(l);
    }
}

// The expectations about one named object.
int ScenarioRunner::expectOf(const ScenarioLine& l) {
    const auto& w = l.words;
    Object* o = nullptr;
    // Every form handled here has its OBJECT as word 2; a new one has to keep it there.
    if (int rc = target(l, w[2], o)) return rc;
    switch (scenarioForms()[size_t(l.form)].step) {
        case ScenarioStep::ExpectActive: {
            const bool want = w[3] == "true";
            // This is the object's own flag: under an inactive parent it may still be true.
            // namedComponent(), in contrast, goes by the whole hierarchy when it picks a
            // component.
            return o->activeSelf() == want ? 0 : fail(l, w[2] + " active " + w[3], o->activeSelf() ? "true" : "false");
        }
        case ScenarioStep::ExpectEnabled: {
            Component* c = o->getByClass(w[3]);
            // A missing component is a miss, so `until` can wait for one to be added.
            if (!c) return fail(l, o->name() + " to carry " + w[3], "no such component");
            const bool want = w[4] == "true";
            return c->enabled() == want ? 0
                                        : fail(l, w[2] + " " + w[3] + " enabled " + w[4], c->enabled() ? "true" : "false");
        }
        case ScenarioStep::ExpectKinematic: {
            bool kinematic = false;
            std::string error;
            // A refusal by the physics hook counts as a miss here, so `until` keeps trying, and
            // the hook's text appears as what was found.
            if (!bodyKinematic(*o, kinematic, error)) return fail(l, w[2] + " to carry a rigid body", error);
            const bool want = w[3] == "true";
            return kinematic == want ? 0 : fail(l, w[2] + " kinematic " + w[3], kinematic ? "true" : "false");
        }
        case ScenarioStep::ExpectCamera: {
            if (!o->get<Camera>()) return fail(l, w[2] + " to carry a camera", "no camera");
            // Carrying a camera is not enough, as several objects may have one; it must be the one
            // chosen among all the roots.
            const Camera* drawing = Camera::drawing(engine_.allRoots());
            if (drawing && drawing->owner() == o) return 0;
            return fail(l, "the camera on " + o->path() + " to draw",
                        drawing ? "the one on " + drawing->owner()->path() : "no camera drawing");
        }
        case ScenarioStep::ExpectAnimator: {
            auto* a = o->get<Animator>();
            if (!a) return fail(l, w[2] + " to carry an animator", "no animator");
            return a->state() == unquoted(w[3]) ? 0 : fail(l, "animator state " + unquoted(w[3]), "\"" + a->state() + "\"");
        }
        case ScenarioStep::ExpectText: {
            auto* t = o->get<UIText>();
            if (!t) return fail(l, w[2] + " to be a UI text", "an object without UIText");
            return t->text == unquoted(w[3]) ? 0 : fail(l, "text \"" + unquoted(w[3]) + "\"", "\"" + t->text + "\"");
        }
        case ScenarioStep::ExpectPosition: {
            const vec3 want(*number(w[3]), *number(w[4]), *number(w[5]));
            const double tol = *number(w[6]);
            const vec3 got = o->position();
            // The tolerance is on the straight-line distance, not on each axis: 3 off in X and 4
            // off in Y is 5, so a TOL of 4 misses.
            if (glm::length(got - want) <= tol) return 0;
            return fail(l, "position " + fmt(want.x) + " " + fmt(want.y) + " " + fmt(want.z) + " within " + fmt(tol),
                        fmt(got.x) + " " + fmt(got.y) + " " + fmt(got.z));
        }
        // A step that has a row in the table but no case in any of the three switches ends here,
        // once its word 2 has been resolved as an object.
        default: return bad(l, "unknown line");
    }
}

}  // namespace ch
