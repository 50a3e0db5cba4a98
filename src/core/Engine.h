#pragma once
// Owns the frame and its order, the loaded scene, the persistent root and the
// process-wide values (time, time scale, listener volume, quit).
//
// The frame, in this order (frame() is the one place that decides it):
//   1. input: window events, UI hit-testing, button handlers
//   2. physics: fixed 1/120 s steps of game time, at most 8 a frame; a slower
//      frame slows the game, so the frame's game time is what physics
//      simulated and timers never outrun the truck; triggers after each step
//   3. per-frame steps of active, enabled components in scene order
//   4. delayed calls and routines due in game time, oldest first
//   5. a scene load asked for in this frame: the old scene goes with its
//      pending calls, the new one is instantiated and runs its first
//      per-frame steps at once, so its first picture and its first touch
//      already see the store's state (a scene instantiated outside a frame,
//      as the boot scene is, runs them at the start of its first frame,
//      before input); a scene that fails to load leaves the old one running
//   6. prefs changed during the frame, in one transaction
//   7. render: camera, UI canvas, ad overlays; a picture that has not changed
//      is not drawn again (but for a slow keep-alive), and a renderer that
//      shows nothing (headless) gets nothing laid out for it
// Every piece of game code runs through guarded(): an empty designer
// reference ends that handler quietly, any other exception is reported once
// per component class and step, and the frame goes on.
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Input.h"
#include "core/physics/PhysicsWorld.h"
#include "core/Renderer.h"
#include "core/Scene.h"
#include "core/Scheduler.h"
#include "core/Window.h"
#include "core/render/PictureWatch.h"
#include "core/ui/OverlayTouches.h"
#include "core/ui/UIDrawList.h"

namespace ch {

class PrefStore;
class SceneLibrary;
class UISystem;
class Overlay;

struct EngineConfig {
    std::string contentDir = "content";
    std::string bootScene = "Boot";
    bool simulatedClock = false;  // headless: local date-time advances with frames
    // An unchanged picture is drawn again only this often (seconds of real time).
    double keepAliveSeconds = 0.5;
    // Unfocused but still on screen, the picture is drawn at most this often.
    double unfocusedDrawSeconds = 0.1;
    // Minimised or in the background, a frame waits this long for news.
    double hiddenWaitSeconds = 0.25;
    std::time_t clockStart = 0;   // simulated clock's start; 0 = the system clock at start
    bool headless = false;
    // Once the first picture is up, the scenes reachable next are parsed on a
    // worker; a test that drives one scene has no use for them.
    bool parseAhead = true;
    // Frames step a fixed time and the run must repeat exactly (scripts,
    // --frames): a load that needs a parse still running on the worker waits
    // for it instead of waiting a few frames. Runs on the simulated clock are.
    bool repeatable = false;
    // The settings' AD TESTS button is for checking the advertising, not for
    // players: a developer build or --ad-tests shows it.
#ifdef CRUDEHAUL_DEVELOPER
    bool adTests = true;
#else
    bool adTests = false;
#endif
};

class Engine {
public:
    Engine(EngineConfig config, PrefStore& prefs, std::unique_ptr<Window> window,
           std::unique_ptr<Renderer> renderer);
    ~Engine();
    // The running engine; asking with none running is a programming error.
    static Engine& current();
    static Engine* currentOrNull();  // for code that also runs outside the game (tools)

    void setPhysics(std::unique_ptr<PhysicsWorld> physics);
    PhysicsWorld* physics() const { return physics_.get(); }

    // Instantiates the boot scene; throws LoadError on a bad scene file.
    void start();
    // One frame in the fixed order above.
    void frame(double realDt);
    // Called at the end of every frame that ran, with its real seconds (the
    // sound file of --audio-out follows the frames here).
    std::function<void(double realDt)> afterFrame;

    // The player is away: the window is minimised, hidden, in the background
    // or without focus. Sound is paused meanwhile; hidden, nothing is drawn
    // and frames only wait for the window (no game time passes).
    bool away() const { return input_.hidden || !input_.focused; }
    bool hidden() const { return input_.hidden; }
    bool focused() const { return input_.focused; }

    // Scenes.
    Scene& scene() { return *scene_; }
    Scene& persistent() { return persistent_; }
    void requestLoad(const std::string& name) { pendingLoad_ = name; }
    void loadNow(const std::string& name);  // tests and the boot only
    void makePersistent(Object& o);
    std::vector<Object*> allRoots() const;
    SceneLibrary& library() { return *library_; }
    const EngineConfig& config() const { return config_; }

    // Handlers. The one place that runs game code: an empty reference ends
    // the handler there, another exception is reported once, and the frame
    // goes on. `what` names the step for that report ("update", a handler).
    bool callHandler(Component& c, std::string_view handler);
    // The handler on the first component of `o` that has it (a button's
    // handler-alone call, where the loader made sure there is one).
    bool callHandler(Object& o, std::string_view handler);
    void guarded(Component& c, std::string_view what, const std::function<void()>& step);
    // The lifecycle of components that came on: every one created, then every
    // enabled one started, then each told it is live. Scene loads and objects
    // switched on later both go through here.
    void runLifecycle(const std::vector<Component*>& components);
    void dispatchTrigger(Object& volume, Object& other, bool enter);
    Scheduler& scheduler() { return scheduler_; }

    // Input: what the window reported, plus events queued by the runner.
    InputFrame& input() { return input_; }
    void queuePointer(const PointerEvent& e) { queuedPointers_.push_back(e); }
    void queueBackKey() { queuedBack_ = true; }
    UISystem& ui() { return *ui_; }
    void addOverlay(Overlay* o) { overlays_.push_back(o); }
    // A short line for the player (a link that would not open), shown for
    // `seconds` of real time by the notice overlay; a newer one replaces it.
    void showNotice(std::string text, double seconds = 4.0);
    // The line to show now; empty once its time is up.
    std::string notice() const { return realtime < noticeUntil_ ? notice_ : std::string(); }
    void removeOverlay(Overlay* o);
    Window& window() { return *window_; }
    Renderer& renderer() { return *renderer_; }
    PrefStore& prefs() { return prefs_; }

    // Time.
    float timeScale = 1.0f;
    float deltaTime = 0, unscaledDeltaTime = 0;
    double time = 0, realtime = 0;
    long frameCount = 0;
    bool inFrame = false;  // between the start and the end of frame()
    double fixedAccumulator = 0;
    // Listener volume and quitting.
    float listenerVolume = 1.0f;
    bool quitRequested = false;
    // Local date-time: the system clock, or in headless runs a simulated one
    // that starts at the system clock and advances with the frames.
    std::time_t localNow() const;
    void shiftClock(double seconds) { clockOffset_ += seconds; }
    // Addresses opened (headless runs record instead of opening).
    std::vector<std::string> openedAddresses;
    // How many times each scene has been instantiated this run.
    std::map<std::string, int> loadCounts;
    // Frames whose picture was drawn and presented (the rest showed no change).
    long framesDrawn = 0;
    // Frames that only waited for the window while it was hidden.
    long framesRested = 0;
    // Something let go of a lot of memory (a scene, a song): the freed pages
    // go back to the system after a frame with no parse running beside. A
    // scene load and a finished batch of parses ahead ask for it themselves.
    void returnMemorySoon() { memoryToReturn_ = true; }
    // How many times freed memory went back this run.
    long memoryReturns() const { return memoryReturns_; }

private:
    void instantiate(const std::string& name);
    void activateScene(Scene& s);
    void runFrameSteps();
    double advanceTime(double realDt);
    void reportFailure(Component& c, std::string_view what, const char* message);
    void draw(glm::ivec2 screen);
    void pollInput();
    void returnMemoryIfQuiet();

    EngineConfig config_;
    PrefStore& prefs_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<UISystem> ui_;
    std::unique_ptr<SceneLibrary> library_;
    std::unique_ptr<Scene> scene_;
    Scene persistent_{"(persistent)"};
    Scheduler scheduler_;
    InputFrame input_;
    std::vector<PointerEvent> queuedPointers_;
    bool queuedBack_ = false;
    std::string pendingLoad_;
    UIDrawList uiList_, overlayList_;
    std::vector<Overlay*> overlays_;
    OverlayTouches overlayTouches_;
    std::string notice_;
    double noticeUntil_ = -1;
    std::vector<Object*> rootsScratch_;
    std::vector<Component*> updateScratch_;
    PictureWatch picture_;
    double lastDrawn_ = -1e9;
    bool sceneFresh_ = false;  // instantiated, its first per-frame steps not yet run
    bool parsingAhead_ = false;  // the other scenes are being parsed in the background
    bool memoryToReturn_ = false;
    long memoryReturns_ = 0;
    std::set<std::string> reported_;  // "Class.step" already reported as failing
    std::time_t clockStart_ = 0;
    double clockOffset_ = 0;
};

}  // namespace ch
