#include "core/ui/UIButton.h"

#include "core/Engine.h"
#include "core/Registry.h"

namespace ch {

namespace {
const Registration<UIButton> reg("UIButton", [](auto& c) {
    c.field("target", &UIButton::target)
        .field("call", &UIButton::call)
        .field("release", &UIButton::release)
        .field("interactable", &UIButton::interactable);
});
}  // namespace

bool UIButton::press() { return run(call); }

bool UIButton::releasePress() { return !release.empty() && run(release); }

bool UIButton::run(const std::string& what) {
    Object* t = target.get();
    if (!t) return false;  // left empty in the scene: the press does nothing
    const size_t dot = what.find('.');
    // The loader made sure exactly one component here has a handler named alone.
    if (dot == std::string::npos) return Engine::current().callHandler(*t, what);
    const std::string cls = what.substr(0, dot), handler = what.substr(dot + 1);
    Component* comp = t->getByClass(cls);
    if (!comp) return false;
    return Engine::current().callHandler(*comp, handler);
}

}  // namespace ch
