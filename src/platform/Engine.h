#pragma once
// Owns the frame and its order, the loaded scene, the persistent root and the
// process-wide values (time, time scale, listener volume, quit).
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/PhysicsWorld.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/Scheduler.h"
#include "platform/Window.h"
#include "platform/ui/UIDrawList.h"

namespace ch {

class PrefStore;
class SceneLibrary;
class UISystem;
class Overlay;

struct EngineConfig {
    std::string contentDir = "content";
    std::string bootScene = "Boot";
    bool simulatedClock = false;  // headless: local date-time advances with frames
    bool headless = false;
};

class Engine {
public:
    Engine(EngineConfig config, PrefStore& prefs, std::unique_ptr<Window> window,
           std::unique_ptr<Renderer> renderer);
    ~Engine();
    static Engine& current();
    static Engine* currentOrNull();

    void setPhysics(std::unique_ptr<PhysicsWorld> physics);
    PhysicsWorld* physics() const { return physics_.get(); }

    // Instantiates the boot scene; throws LoadError on a bad scene file.
    void start();
    // One frame in the fixed order. Throws LoadError if a requested scene fails.
    void frame(double realDt);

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
    // the handler there and the frame goes on.
    bool callHandler(Component& c, std::string_view handler);
    void guarded(Component& c, const std::function<void()>& step);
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
    void removeOverlay(Overlay* o);
    Window& window() { return *window_; }
    Renderer& renderer() { return *renderer_; }
    PrefStore& prefs() { return prefs_; }

    // Time.
    float timeScale = 1.0f;
    float deltaTime = 0, unscaledDeltaTime = 0;
    double time = 0, realtime = 0;
    long frameCount = 0;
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

private:
    void instantiate(const std::string& name);
    void activateScene(Scene& s);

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
    std::vector<Object*> rootsScratch_;
    std::vector<Component*> updateScratch_;
    std::time_t clockStart_ = 0;
    double clockOffset_ = 0;
};

}  // namespace ch
