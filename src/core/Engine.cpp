#include "core/Engine.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "core/Component.h"
#include "core/LoadError.h"
#include "core/Machine.h"
#include "core/OpenAddress.h"
#include "core/PrefStore.h"
#include "core/Registry.h"
#include "core/SceneLibrary.h"
#include "core/Time.h"
#include "core/audio/AudioSystem.h"
#include "core/ui/Overlay.h"
#include "core/ui/UISystem.h"

namespace ch {

namespace {
Engine* g_engine = nullptr;
}

Engine::Engine(EngineConfig config, PrefStore& prefs, std::unique_ptr<Window> window,
               std::unique_ptr<Renderer> renderer)
    : config_(std::move(config)),
      prefs_(prefs),
      window_(std::move(window)),
      renderer_(std::move(renderer)),
      ui_(std::make_unique<UISystem>()),
      library_(std::make_unique<SceneLibrary>(config_.contentDir)),
      scene_(std::make_unique<Scene>("")) {
    g_engine = this;
    persistent_.setLive(true);
    clockStart_ = config_.clockStart ? config_.clockStart : std::time(nullptr);
}

Engine::~Engine() {
    if (away()) Audio::mixer().setPaused(false);  // the mixer outlives this engine
    // What goes down with the scenes still reaches this engine, even with a
    // second one running (tests keep two).
    Engine* const running = g_engine;
    g_engine = this;
    scheduler_.dropSceneEntries();
    for (auto& r : scene_->roots()) r->destroy();
    for (auto& r : persistent_.roots()) r->destroy();
    scene_.reset();
    g_engine = running == this ? nullptr : running;
}

Engine& Engine::current() {
    if (!g_engine) throw std::logic_error("no engine is running (game code called outside the game)");
    return *g_engine;
}
Engine* Engine::currentOrNull() { return g_engine; }

void Engine::setPhysics(std::unique_ptr<PhysicsWorld> physics) { physics_ = std::move(physics); }

void Engine::showNotice(std::string text, double seconds) {
    notice_ = std::move(text);
    noticeUntil_ = realtime + seconds;
}

void Engine::removeOverlay(Overlay* o) {
    std::erase(overlays_, o);
    overlayTouches_.forget(o);
}

void Engine::start() { instantiate(config_.bootScene); }

void Engine::loadNow(const std::string& name) { instantiate(name); }

void Engine::instantiate(const std::string& name) {
    // Parse (or fetch) first: a bad file leaves the current scene as it is.
    const SceneTemplate& t = library_->get(name);
    if (physics_) physics_->sceneUnloading();
    scheduler_.dropSceneEntries();
    for (auto& r : scene_->roots()) r->destroy();
    scene_ = std::make_unique<Scene>(name);
    instantiateTemplate(t, *scene_);
    ++loadCounts[name];
    activateScene(*scene_);
    sceneFresh_ = true;
    memoryToReturn_ = true;  // the old scene and the parse tables are freed
}

void Engine::activateScene(Scene& s) {
    // Live from the start: an object a created step switches on runs its own
    // steps at once, as it would later in the scene.
    s.setLive(true);
    const std::vector<Component*> order = s.componentsInOrder();
    runLifecycle(order);
}

void Engine::runLifecycle(const std::vector<Component*>& components) {
    for (Component* c : components) {
        if (!c->lifeToken()->alive || c->createdDone || !c->owner()->activeInHierarchy()) continue;
        c->createdDone = true;
        guarded(*c, "created", [&] { c->created(); });
    }
    for (Component* c : components) {
        if (!c->isActiveAndEnabled() || !c->createdDone || c->startedDone) continue;
        c->startedDone = true;
        guarded(*c, "start", [&] { c->start(); });
    }
    for (Component* c : components)
        if (c->lifeToken()->alive) c->refreshLive();
}

void Engine::makePersistent(Object& o) {
    if (o.scene() == &persistent_) return;
    std::unique_ptr<Object> owned;
    if (o.parent()) {
        o.parent()->detachChild(&o, owned);
    } else if (o.scene()) {
        owned = o.scene()->takeRoot(&o);
    }
    if (!owned) return;
    owned->attachToScene(&persistent_);
    persistent_.structureChanged();
    // Keep it where it is in the world, now as a root.
    const vec3 p = owned->position();
    const quat r = owned->rotation();
    Object* raw = owned.get();
    persistent_.addRoot(std::move(owned));
    raw->setPosition(p);
    raw->setRotation(r);
}

std::vector<Object*> Engine::allRoots() const {
    std::vector<Object*> out;
    out.reserve(scene_->roots().size() + persistent_.roots().size());
    for (auto& r : scene_->roots()) out.push_back(r.get());
    for (auto& r : persistent_.roots()) out.push_back(r.get());
    return out;
}

bool Engine::callHandler(Component& c, std::string_view handler) {
    const ClassInfo& info = c.classInfo();
    auto it = info.handlers.find(handler);
    if (it == info.handlers.end()) return false;
    guarded(c, it->first, [&] { it->second(c); });
    return true;
}

bool Engine::callHandler(Object& o, std::string_view handler) {
    for (const auto& c : o.components())
        if (callHandler(*c, handler)) return true;
    return false;
}

void Engine::guarded(Component& c, std::string_view what, const std::function<void()>& step) {
    if (!c.lifeToken()->alive) return;  // destroyed earlier in this frame
    try {
        step();
    } catch (const MissingReference&) {
        // An empty designer reference ends this handler; the frame goes on.
    } catch (const LoadError&) {
        throw;  // a broken content file is the scene load's failure, not this step's
    } catch (const std::exception& e) {
        reportFailure(c, what, e.what());
    } catch (...) {
        reportFailure(c, what, "an unknown exception");
    }
}

// Once per class and step: a failing per-frame step would otherwise print
// sixty lines a second.
void Engine::reportFailure(Component& c, std::string_view what, const char* message) {
    const std::string key = c.className() + "." + std::string(what);
    if (!reported_.insert(key).second) return;
    std::fprintf(stderr, "crudehaul: %s on %s failed: %s; the game goes on\n", key.c_str(),
                 c.owner() ? c.owner()->path().c_str() : "(no object)", message);
}

void Engine::dispatchTrigger(Object& volume, Object& other, bool enter) {
    auto notify = [&](Object& self, const std::string& tag) {
        if (!self.activeInHierarchy()) return;
        for (size_t i = 0; i < self.components().size(); ++i) {
            Component& c = *self.components()[i];
            if (!c.isActiveAndEnabled()) continue;
            guarded(c, enter ? "triggerEnter" : "triggerLeave",
                    [&] { enter ? c.triggerEnter(tag) : c.triggerLeave(tag); });
        }
    };
    const std::string otherTag = other.tag();
    const std::string volumeTag = volume.tag();
    notify(volume, otherTag);
    notify(other, volumeTag);
}

std::time_t Engine::localNow() const {
    if (config_.simulatedClock) return clockStart_ + static_cast<std::time_t>(realtime + clockOffset_);
    return std::time(nullptr) + static_cast<std::time_t>(clockOffset_);
}

// Game time follows real time times the time scale, but never runs ahead of
// what physics can simulate in its capped steps: under 15 fps the game slows
// down rather than letting timers outrun the truck.
double Engine::advanceTime(double realDt) {
    const double room = Time::maxFixedStepsPerFrame * Time::fixedDeltaTime - fixedAccumulator;
    const double gameDt = std::clamp(realDt * timeScale, 0.0, std::max(0.0, room));
    unscaledDeltaTime = static_cast<float>(realDt);
    deltaTime = static_cast<float>(gameDt);
    time += gameDt;
    realtime += realDt;
    return gameDt;
}

// Per-frame steps in scene order, whatever the time scale. A copy, so steps
// may add or switch objects without upsetting the walk.
void Engine::runFrameSteps() {
    sceneFresh_ = false;
    updateScratch_ = scene_->updatersInOrder();
    const auto& kept = persistent_.updatersInOrder();
    updateScratch_.insert(updateScratch_.end(), kept.begin(), kept.end());
    for (Component* c : updateScratch_)
        if (c->isActiveAndEnabled() && c->startedDone) guarded(*c, "update", [c] { c->update(); });
}

// The window's news of this frame, with the runner's queued touches and back key.
void Engine::pollInput() {
    const bool wasAway = away();
    input_.pointers.clear();
    input_.exposed = false;
    input_.keysDown.clear();
    input_.backDown = false;
    input_.wentAway = false;
    input_.navStep = glm::ivec2(0);
    input_.navPress = false;
    window_->poll(input_);
    if (away() && !wasAway) input_.wentAway = true;
    if (away() != wasAway) Audio::mixer().setPaused(away());
    // An opener that gave up in the background (no browser) is news for the player.
    if (std::string failed = takeOpenFailure(); !failed.empty()) showNotice(std::move(failed));
    for (auto& p : queuedPointers_) input_.pointers.push_back(p);
    queuedPointers_.clear();
    if (queuedBack_) input_.backDown = true;
    queuedBack_ = false;
    if (input_.closeRequested) quitRequested = true;
}

void Engine::frame(double realDt) {
    if (quitRequested) return;
    bool polled = false;
    if (input_.hidden) {
        // Nobody sees the game: no frame runs and no time passes, the loop
        // just waits for the window to come back.
        window_->waitEvents(config_.hiddenWaitSeconds);
        pollInput();
        if (input_.hidden || quitRequested) {
            ++framesRested;
            return;
        }
        picture_.invalidate();  // what the window showed is gone
        realDt = std::min(realDt, 1.0 / 60.0);
        polled = true;
    }
    // A scene instantiated outside a frame (the boot scene, a test's load)
    // shows and takes touches only after its first per-frame steps; no time
    // has passed for it yet.
    if (sceneFresh_) {
        deltaTime = unscaledDeltaTime = 0;
        runFrameSteps();
    }
    // The first frame's picture is up; the other scenes parse while it
    // shows. Not before: on a phone's few cores the parse would hold that
    // picture back.
    if (!parsingAhead_ && frameCount > 0 && config_.parseAhead) {
        parsingAhead_ = true;
        library_->prefetchAll();
    } else if (parsingAhead_) {
        library_->parseAhead();
    }
    const double gameDt = advanceTime(realDt);
    ++frameCount;
    inFrame = true;
    struct FrameEnds {
        bool& flag;
        ~FrameEnds() { flag = false; }
    } frameEnds{inFrame};

    // 1. Input and UI.
    if (!polled) pollInput();
    const glm::ivec2 screen = window_->size();
    ui_->setScreenSize(screen);
    rootsScratch_ = allRoots();
    const std::vector<PointerEvent> forUi = overlayTouches_.route(input_.pointers, overlays_, screen);
    // Gone from the game, every finger lets go: no pedal stays held behind it.
    if (input_.wentAway) ui_->letGoAll();
    ui_->handlePointers(forUi, rootsScratch_);
    ui_->handleNavigation(input_, rootsScratch_);
    // The back key presses the back button on screen, where there is one
    // (the pause panel's resume); only otherwise does the game see it.
    if (input_.backDown && ui_->pressBack(rootsScratch_)) input_.backDown = false;

    // 2. Physics at a fixed rate, over exactly the frame's game time.
    if (physics_) {
        fixedAccumulator += gameDt;
        int steps = 0;
        while (fixedAccumulator >= Time::fixedDeltaTime - 1e-9 && steps < Time::maxFixedStepsPerFrame) {
            physics_->fixedStep(Time::fixedDeltaTime);
            fixedAccumulator -= Time::fixedDeltaTime;
            ++steps;
        }
        fixedAccumulator = std::max(0.0, fixedAccumulator);
        physics_->interpolate(static_cast<float>(fixedAccumulator / Time::fixedDeltaTime));
    }

    // 3. Per-frame steps.
    runFrameSteps();

    // 4. Delayed calls and routines due in game time.
    scheduler_.runDue(time);

    // 5. A scene load asked for during this frame; the new scene's first
    // per-frame steps run before its first picture and its first touch.
    // With a player at the screen the main thread never waits for a parse
    // ahead: the load waits, frames go on (a repeatable run has nobody to
    // keep waiting).
    const bool repeatable = config_.repeatable || config_.simulatedClock;
    if (!pendingLoad_.empty() && (repeatable || library_->readyFor(pendingLoad_))) {
        const std::string name = std::move(pendingLoad_);
        pendingLoad_.clear();
        try {
            instantiate(name);
            runFrameSteps();
        } catch (const ContentRefused&) {
            throw;  // the content the game needs is broken: nothing can be played
        } catch (const LoadError& e) {
            std::fprintf(stderr, "crudehaul: %s; staying in scene %s\n", e.what(), scene_->name().c_str());
        }
    }
    scene_->collectDestroyed();
    persistent_.collectDestroyed();

    // 6. Prefs changed this frame, in one transaction.
    prefs_.flush(realtime);

    // 7. Render: camera, UI canvas, ad overlays; nothing while nobody sees it.
    if (renderer_->drawsPictures() && !input_.hidden) draw(screen);
    if (afterFrame) afterFrame(realDt);
    returnMemoryIfQuiet();
}

void Engine::returnMemoryIfQuiet() {
    // Trimming walks every thread's heap: never beside a parse, which
    // allocates all the while and would only leave more behind.
    if (library_->parsing()) return;
    if (library_->takeFinishedParses()) memoryToReturn_ = true;
    if (!memoryToReturn_) return;
    memoryToReturn_ = false;
    returnFreedMemory();
    ++memoryReturns_;
}

void Engine::draw(glm::ivec2 screen) {
    // Behind another window a slow picture is enough.
    if (!input_.focused && !input_.exposed && realtime - lastDrawn_ < config_.unfocusedDrawSeconds) return;
    rootsScratch_ = allRoots();
    uiList_.clear();
    ui_->build(uiList_, rootsScratch_);
    overlayList_.clear();
    for (Overlay* o : overlays_) o->draw(overlayList_, screen);
    if (input_.exposed) picture_.invalidate();
    const bool changed = picture_.changed(rootsScratch_, uiList_, overlayList_, screen);
    if (!changed && realtime - lastDrawn_ < config_.keepAliveSeconds) return;
    lastDrawn_ = realtime;
    ++framesDrawn;
    RenderInput in;
    in.roots = &rootsScratch_;
    in.ui = &uiList_;
    in.overlays = &overlayList_;
    in.size = screen;
    renderer_->render(in);
    window_->present();
}

}  // namespace ch
