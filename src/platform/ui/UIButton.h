#pragma once
// Calls `call` ("Class.handler") on the component of that class on `target`
// when a finger goes down on it. While pressed it shows darker and slightly
// smaller; a button that is not interactable shows dimmed, still takes the
// touch (so nothing under it gets it) and calls nothing.
#include <string>

#include "platform/Component.h"

namespace ch {

class UIButton : public Component {
public:
    Ref<Object> target;
    std::string call;  // "Class.handler"
    bool interactable = true;

    // Runs the wired handler now, as a press does. False if nothing ran:
    // empty target, no such component on it, or no such handler.
    bool press();
};

}  // namespace ch
