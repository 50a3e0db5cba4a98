/*
 * Matches the words of a script line against a table of forms and gives back the position of the
 * first row that fits. Each row's text is split into words and compared with the line word by
 * word, literals for equality and placeholders by kind and range. A line with "..." in its form
 * hands its tail back to the same matcher. The same rows also supply the usage messages and the
 * README table, so a change to a row shows up in all of them.
 */
#include "core/ScenarioLanguage.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <sstream>

#include "core/Numbers.h"
#include "core/ScenarioWords.h"

namespace ch {

namespace {

using S = ScenarioStep;
using namespace scenario;

// Longest runs the runner accepts: a day of frames, a century of clock; and
// a place anywhere within a thousand kilometres.
constexpr double kMaxWaitSeconds = 86400;
// A day at 60 frames a second: 86400 * 60 = 5184000. The note in the `frames` row spells this
// figure out and has to change with it.
constexpr double kMaxFrames = 86400.0 * 60;
constexpr double kMaxClockShift = 100.0 * 365 * 86400;
constexpr double kFarthest = 1e6;

// The runner reads arguments by their position in these forms: in "set pref KEY int N" the key is
// word 2 and the number word 4. Adding or moving a word here means changing the index there too.
// Rows that leave lo and hi at 0 have no range.
const std::vector<ScenarioForm> kForms = {
    {S::Frames, "frames N", "run N frames", 0, kMaxFrames, "0 to 5184000, a day"},
    {S::Wait, "wait S", "run frames until S seconds of real time have passed", 0, kMaxWaitSeconds},
    {S::Until, "until S expect ...",
     "run frames until the expectation (any `expect` line) holds, checked before each frame; fails with its last "
     "miss after S seconds",
     0, kMaxWaitSeconds},
    {S::Press, "press Class.handler", "call the handler as a wired button would"},
    {S::Click, "click OBJECT",
     "tap and release at the screen centre of that UI element; the touch goes to the topmost active element there, "
     "which may be another one"},
    {S::Key, "key back", "the back key goes down in the next frame"},
    {S::Hold, "hold CONTROL", "gas, brake, handbrake, left or right, as the on-screen controls give them"},
    {S::Release, "release CONTROL", "let that control go"},
    {S::Autopilot, "autopilot on|off", "drive the current truck along the active level's route"},
    {S::Load, "load SCENE", "ask for a scene as a component would: it comes at the end of the next frame"},
    {S::SetPrefInt, "set pref KEY int N", "write the store directly", INT32_MIN, INT32_MAX, "a 32-bit integer"},
    {S::SetPrefText, "set pref KEY text \"T\"", "write a text to the store directly"},
    {S::SetPosition, "set position OBJECT X Y Z",
     "move the object to that world position as a placement component would; a truck's body goes with it",
     -kFarthest, kFarthest, "each within a million metres"},
    {S::Clock, "clock +S", "move the device's local date-time by S seconds, forward (+S) or back (-S)",
     -kMaxClockShift, kMaxClockShift, "at most a century"},
    {S::Screenshot, "screenshot FILE", "write what the player sees as PNG (windowed runs; headless has no picture)"},
    {S::ExpectScene, "expect scene NAME", "the active scene's name"},
    {S::ExpectLoaded, "expect loaded SCENE N", "how many times the scene has been instantiated in this run"},
    {S::ExpectPrefInt, "expect pref KEY == N", "the store holds that integer", INT32_MIN, INT32_MAX,
     "a 32-bit integer"},
    {S::ExpectPrefText, "expect pref KEY text \"T\"", "the store holds that text"},
    {S::ExpectPrefAbsent, "expect pref KEY absent", "the store holds nothing under the key"},
    {S::ExpectActive, "expect active OBJECT true|false", "the object's own active flag"},
    {S::ExpectEnabled, "expect enabled OBJECT COMPONENT true|false",
     "the enabled flag of that object's COMPONENT (a class name)"},
    {S::ExpectText, "expect text OBJECT \"T\"", "the content of its UI text"},
    {S::ExpectPosition, "expect position OBJECT X Y Z TOL", "its world position, within TOL", -kFarthest, kFarthest,
     "each within a million metres"},
    {S::ExpectKinematic, "expect kinematic OBJECT true|false", "whether its rigid body is kinematic"},
    {S::ExpectCamera, "expect camera OBJECT", "the camera on that object is the one that draws the frame"},
    {S::ExpectAnimator, "expect animator OBJECT STATE", "its animator's current state"},
    {S::ExpectTimescale, "expect timescale X", "the global time scale"},
    {S::ExpectVolume, "expect volume X", "the global listener volume"},
    {S::ExpectBanner, "expect banner SLOT visible|hidden",
     "the ad slot's shown or hidden state (top-left, top-right, smart, large-top-right)"},
    {S::ExpectOpened, "expect opened \"ADDRESS\"", "the last address the game opened"},
    {S::ExpectQuit, "expect quit", "the game has asked to quit; no more frames run, later lines are still checked"},
};

std::vector<std::string> wordsOf(const char* form) {
    std::istringstream in(form);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Literal words in the forms start in lower case or are signs such as "==", which is why a capital
// first letter is enough to mark a placeholder.
bool isPlaceholder(const std::string& p) {
    return p == "..." || p == "Class.handler" || (p.size() > 1 && p.front() == '"') || p.find('|') != std::string::npos ||
           p == "+S" || std::isupper(static_cast<unsigned char>(p[0]));
}

// N is left out because it takes an integer and is tested separately.
bool isNumberPlaceholder(const std::string& p) {
    return p == "S" || p == "X" || p == "Y" || p == "Z" || p == "TOL" || p == "+S";
}

// Whole figures are printed in full, so the frame limit reads 5184000 and not 5.184e+06. The 1e15
// bound keeps the cast to long long well within range.
std::string figure(double v) {
    if (std::abs(v) < 1e15 && v == std::floor(v)) return std::to_string(static_cast<long long>(v));
    return formatGeneral(v, 6);
}

std::string usage(const ScenarioForm& f) {
    std::string out = f.form;
    if (f.note[0]) out += std::string(" (") + f.note + ")";
    else if (f.lo < f.hi) out += " (" + figure(f.lo) + " to " + figure(f.hi) + ")";
    return out;
}

// A row without a range (lo not below hi) lets every number through.
bool inRange(const ScenarioForm& f, double v) { return !(f.lo < f.hi) || (v >= f.lo && v <= f.hi); }

// The order of the tests matters: the specific placeholders come first, because isPlaceholder()
// near the end accepts any word for whatever is left. The row's range is applied to each number in
// it, so in `expect position` TOL is held to the same limits as X, Y and Z.
bool wordFits(const ScenarioForm& f, const std::string& p, const std::string& w) {
    static const char* const controls[] = {"gas", "brake", "handbrake", "left", "right"};
    static const char* const slots[] = {"top-left", "top-right", "smart", "large-top-right"};
    auto oneOf = [&](auto& list) {
        for (const char* c : list)
            if (w == c) return true;
        return false;
    };
    if (p == "N") {
        const auto v = integer(w);
        return v && inRange(f, double(*v));
    }
    if (p == "+S") {
        const auto v = number(w);
        // The sign is required, so "clock +60" fits and "clock 60" does not.
        return (w[0] == '+' || w[0] == '-') && v && inRange(f, *v);
    }
    if (isNumberPlaceholder(p)) {
        const auto v = number(w);
        // A leading plus is kept for the clock form; "wait +5" is refused.
        return v && w[0] != '+' && inRange(f, *v);
    }
    if (p == "OBJECT") return namesObject(w);
    if (p == "Class.handler") {
        std::string a, b;
        return splitDotted(w, a, b);
    }
    if (p.front() == '"') return quoted(w);
    if (p == "CONTROL") return oneOf(controls);
    if (p == "SLOT") return oneOf(slots);
    // This has to come before the isPlaceholder() test, which counts "on|off" as a placeholder too
    // and would let any word pass for it.
    if (p.find('|') != std::string::npos) {
        std::istringstream in(p);
        for (std::string choice; std::getline(in, choice, '|');)
            if (w == choice) return true;
        return false;
    }
    if (isPlaceholder(p)) return true;  // any word
    return w == p;
}

// Whether the words take the form; `error` says why an expectation inside
// `until` is itself malformed.
bool fits(const ScenarioForm& f, const std::vector<std::string>& words, std::string& error) {
    const std::vector<std::string> form = wordsOf(f.form);
    for (size_t i = 0; i < form.size(); ++i) {
        // For "until 5 expect quit" the dots are form word 3, so the tail starts at word 2 and is
        // {expect, quit}. Getting here means the words before the dots have matched, so that start
        // exists even when nothing follows "expect".
        if (form[i] == "...") {
            // An expectation of its own, from the "expect" before it on.
            const std::vector<std::string> rest(words.begin() + long(i) - 1, words.end());
            std::string why;
            // The recursion ends after one level, since the tail starts with "expect" and no
            // expectation form contains dots.
            if (matchScenarioLine(rest, why) >= 0) return true;
            error = why;
            return false;
        }
        // Too few words end here; too many are caught by the size comparison after the loop.
        if (i >= words.size() || !wordFits(f, form[i], words[i])) return false;
    }
    return words.size() == form.size();
}

}  // namespace

const std::vector<ScenarioForm>& scenarioForms() { return kForms; }

// Rows of the line's kind that do not fit leave their usage behind, so a failed match can show all
// the forms the line might have had.
int matchScenarioLine(const std::vector<std::string>& words, std::string& error) {
    error.clear();
    if (words.empty()) return -1;
    // The kind is named by its first word, and by the second after "expect".
    const bool expectation = words[0] == "expect";
    if (expectation && words.size() < 2) {
        error = "usage: expect WHAT ...";
        return -1;
    }
    std::string forms;
    for (size_t i = 0; i < kForms.size(); ++i) {
        const std::vector<std::string> form = wordsOf(kForms[i].form);
        // Reading form[1] is fine because each row that starts with "expect" has a second word,
        // and the check above made sure the line has one.
        if (form[0] != words[0] || (expectation && form[1] != words[1])) continue;
        std::string inner;
        if (fits(kForms[i], words, inner)) return int(i);
        // An expectation inside `until` that is malformed says why.
        if (!inner.empty()) {
            // The tail's own message is more exact than the usage of `until`, so it replaces it
            // and ends the search.
            error = inner;
            return -1;
        }
        // Several rows may share a kind: a malformed "set" line lists three usages, joined by " |
        // ".
        forms += (forms.empty() ? "" : " | ") + usage(kForms[i]);
    }
    // No usage collected means that no row had this kind at all.
    if (forms.empty()) error = expectation ? "unknown expectation '" + words[1] + "'" : "unknown line '" + words[0] + "'";
    else error = "usage: " + forms;
    return -1;
}

std::string scenarioFormsMarkdown() {
    std::string out = "| line | meaning |\n|---|---|\n";
    for (const ScenarioForm& f : kForms) {
        std::string form;
        // A bare '|' would end the table cell, so "on|off" is written "on\|off". Meanings are
        // copied as they are and therefore must not contain one.
        for (char c : std::string(f.form)) form += c == '|' ? std::string("\\|") : std::string(1, c);
        std::string meaning = f.meaning;
        if (f.note[0]) meaning += std::string(" (") + f.note + ")";
        else if (f.lo < f.hi) meaning += " (" + figure(f.lo) + " to " + figure(f.hi) + ")";
        out += "| `" + form + "` | " + meaning + " |\n";
    }
    return out;
}

}  // namespace ch
