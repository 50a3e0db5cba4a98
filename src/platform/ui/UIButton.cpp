/*
 * Exposes the button's wiring to the registry and, on each press, looks the component and handler
 * up afresh from the call string.
 */
#include "platform/ui/UIButton.h"

#include <cstdio>

#include "platform/Engine.h"
#include "platform/Registry.h"

namespace ch {

namespace {
const Registration<UIButton> reg("UIButton", [](auto& c) {
    c.field("target", &UIButton::target).field("call", &UIButton::call).field("interactable", &UIButton::interactable);
});
}  // namespace

bool UIButton::press() {
    // Splits at the first dot: "Door.open" gives class Door and handler open. The interactable
    // flag is not consulted here.
    const size_t dot = call.find('.');
    if (dot == std::string::npos) {
        std::fprintf(stderr, "%s: button call \"%s\" is not Class.handler\n", object().path().c_str(), call.c_str());
        return false;
    }
    const std::string cls = call.substr(0, dot), handler = call.substr(dot + 1);
    Object* t = target.get();
    if (!t) return false;  // left empty in the scene: the press does nothing
    Component* comp = t->getByClass(cls);
    if (!comp) return false;
    return Engine::current().callHandler(*comp, handler);
}

}  // namespace ch
