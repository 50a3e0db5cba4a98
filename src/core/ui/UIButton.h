#pragma once
// Calls `call` on `target` when a finger goes down on it: "Class.handler" on
// the component of that class, or a bare "handler" on the one component of
// the target that has a handler of that name (so one panel serves whichever
// component a scene puts there; the loader refuses a target with none or
// several). `release`, if set, is called the same way when the finger that
// pressed it lets go (lifted, or the button went away under it), for
// controls that act while held. While pressed it shows darker and slightly
// smaller; a button that
// is not interactable shows dimmed, still takes the touch (so nothing under
// it gets it) and calls nothing.
#include <string>

#include "core/Component.h"

namespace ch {

class UIButton : public Component {
public:
    Ref<Object> target;
    std::string call;     // "Class.handler" or "handler"
    std::string release;  // the same form; empty: nothing on release
    bool interactable = true;

    // Runs the wired handler now, as a press does. False if nothing ran:
    // empty target, no such component on it, or no such handler.
    bool press();
    // Runs the release handler, as the end of a press does; false if none ran.
    bool releasePress();

private:
    bool run(const std::string& handler);
};

}  // namespace ch
