#pragma once
// Base of every behaviour and built-in part. The engine calls the steps;
// designer-set fields and named handlers are declared in the class registry.
#include <string>

#include "core/Math.h"
#include "core/Ref.h"

namespace ch {

class Object;
struct ClassInfo;
class Routine;
struct AudioClip;

class Component {
public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Object& object() const { return *owner_; }
    Object* owner() const { return owner_; }
    const ClassInfo& classInfo() const { return *info_; }
    const std::string& className() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    // Steps the engine calls. created: when the object is first active in the
    // hierarchy; start: right after, the first time it is also enabled;
    // update: every frame while active and enabled, whatever the time scale.
    virtual void created() {}
    virtual void start() {}
    virtual void update();
    virtual void triggerEnter(const std::string& otherTag) { (void)otherTag; }
    virtual void triggerLeave(const std::string& otherTag) { (void)otherTag; }
    // Built-in parts hook these to follow "active and enabled" (audio, physics).
    virtual void onEnable() {}
    virtual void onDisable() {}
    // Its object's world transform changed, once the object watches it.
    virtual void transformChanged() {}

    // Platform calls every component may use.
    vec3 position() const;
    // Schedules a named handler of this component after `seconds` of game time.
    // A later schedule never cancels an earlier one.
    void invoke(const std::string& handler, float seconds);
    // Runs a routine owned by this component; it stops when the object goes off.
    void startRoutine(Routine routine);
    // Plays a clip once at this component's position.
    void playOneShot(const AudioClip& clip) const;

    const LifeToken& lifeToken() const { return life_; }

    // Engine bookkeeping.
    void bind(Object* owner, const ClassInfo* info) {
        owner_ = owner;
        info_ = info;
    }
    bool createdDone = false;
    bool startedDone = false;
    bool liveState = false;  // last reported active-and-enabled, for onEnable/onDisable
    void refreshLive();
    // Set the first time the base update() runs: the class has no per-frame
    // step, so the engine stops calling it.
    bool noUpdate() const { return noUpdate_; }

private:
    Object* owner_ = nullptr;
    const ClassInfo* info_ = nullptr;
    bool enabled_ = true;
    bool noUpdate_ = false;
    LifeToken life_ = std::make_shared<Liveness>();
};

}  // namespace ch
