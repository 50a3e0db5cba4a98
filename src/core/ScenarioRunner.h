#pragma once
// Runs a scenario script against the real game, line by line between frames.
// Exit codes: 0 every line held; 1 an expectation failed ("FILE:LINE: expected
// ..., got ..."); 2 an unknown or malformed line, or a line that cannot run.
// Every line it takes, and how lines name components and objects, is in
// tests/scenarios/README.md.
#include <functional>
#include <chrono>
#include <string>
#include <vector>

namespace ch {

class Component;
class Engine;
class Object;

struct ScenarioLine {
    int number = 0;
    std::vector<std::string> words;  // quoted texts arrive marked (see ScenarioWords.h)
    int form = -1;                   // which of scenarioForms() it takes
    std::string text;
};

class ScenarioRunner {
public:
    ScenarioRunner(Engine& engine, std::string file) : engine_(engine), file_(std::move(file)) {}
    // Reads and checks the whole script; false with `error` on the first bad line.
    bool load(const std::string& text, std::string& error);
    // Runs it; returns the exit code and prints the failure on stderr.
    int run(double frameSeconds);
    // Asked before each frame; once true the run ends there, returning 0
    // for the lines that ran (a signal: the run ends as a windowed one does,
    // and says where it stopped).
    void stopWhen(std::function<bool()> stopped) { stop_ = std::move(stopped); }
    bool stopped() const { return stopped_; }
    int stoppedAt() const { return stoppedAt_; }  // the line it stopped at
    // At most `frames` frames in all, and none after `seconds` of real time
    // from the first (fuzzing): later `frames` and `wait` lines end early and
    // `until` gives up as if its time were over; other lines still run.
    void limitFrames(long frames, double seconds);

    static bool split(const std::string& line, std::vector<std::string>& words, std::string& error);

    // How a script names a component: "Class" (the one whose object is active
    // in the hierarchy, else the only one) or "Class[path]". Null with
    // `failure` saying what was found instead.
    static Component* namedComponent(Engine& engine, const std::string& name, std::string& failure);
    // Why a name found nothing: a name that cannot name anything (malformed,
    // `got` says why), or what was expected and what was found.
    struct NameMiss {
        bool malformed = false;
        std::string expected, got;
    };
    // The object "Class", "Class.Field" or "/path" names (a field may hold
    // none: true with a null target), and the component it went through.
    static bool namedTarget(Engine& engine, const std::string& dotted, Object*& target, Component*& comp,
                            NameMiss& miss);

private:
    int execute(const ScenarioLine& l, double frameSeconds);
    int expect(const ScenarioLine& l);
    int expectOf(const ScenarioLine& l);
    // The object a line names, or the exit code of the miss.
    int target(const ScenarioLine& l, const std::string& name, Object*& out);
    int fail(const ScenarioLine& l, const std::string& expected, const std::string& got);
    int bad(const ScenarioLine& l, const std::string& why);
    void runFrames(long n, double frameSeconds);
    // Whether the limit lets one more frame run; counts it.
    bool takeFrame();
    int until(const ScenarioLine& l, double frameSeconds);
    bool stopping();

    Engine& engine_;
    std::string file_;
    std::vector<ScenarioLine> lines_;
    long framesLeft_ = -1;  // no limit
    double limitSeconds_ = 0;
    std::chrono::steady_clock::time_point firstFrame_{};
    // While `until` probes, a miss is kept here instead of printed.
    bool probing_ = false;
    std::function<bool()> stop_;
    bool stopped_ = false;
    int line_ = 0, stoppedAt_ = 0;
    std::string lastExpected_, lastGot_;
};

}  // namespace ch
