#pragma once
// Every line a scenario script may hold, in one table: its form (what a line
// is checked against and what the README shows), what it means, the range
// of its number, and the step the runner takes for it. Parsing, running and
// the README's table all come from here.
#include <string>
#include <vector>

namespace ch {

enum class ScenarioStep {
    Frames, Wait, Until, Press, Click, Key, Hold, Release, Autopilot, Load, SetPrefInt, SetPrefText,
    SetPosition, Clock, Screenshot, ExpectScene, ExpectLoaded, ExpectPrefInt, ExpectPrefText, ExpectPrefAbsent,
    ExpectActive, ExpectEnabled, ExpectText, ExpectPosition, ExpectKinematic, ExpectCamera, ExpectAnimator,
    ExpectTimescale, ExpectVolume, ExpectBanner, ExpectOpened, ExpectQuit
};

struct ScenarioForm {
    ScenarioStep step;
    // Literal words, then placeholders: N an integer; S, X, Y, Z, TOL a
    // number; +-S a signed number; OBJECT a name of an object; Class.handler
    // a component and a handler; "T" a quoted text; a|b one of those words;
    // CONTROL and SLOT their words; ... an expectation; any other capitalised
    // word is any word.
    const char* form;
    const char* meaning;   // for the README
    double lo = 0, hi = 0; // the range of the form's first number, when lo < hi
    const char* note = ""; // said of the range instead of "lo to hi"
};

const std::vector<ScenarioForm>& scenarioForms();

// The form the words take (the first word may not be quoted; quoted words
// start with '\x01'), or -1 with `error`: the usage of the line's kind, or
// that its first word is unknown.
int matchScenarioLine(const std::vector<std::string>& words, std::string& error);

// The README's table of lines.
std::string scenarioFormsMarkdown();

}  // namespace ch
