#include "game/levelsetup/ControlHints.h"

#include "core/Object.h"
#include "core/Registry.h"
#include "core/ui/UIText.h"

namespace ch {

namespace {
const Registration<ControlHints> reg("ControlHints", [](auto& c) {
    c.field("touch", &ControlHints::touch).field("keys", &ControlHints::keys).field("pad", &ControlHints::pad);
});
}  // namespace

// From its first frame, so the laid-out words never flash up on a keyboard.
void ControlHints::start() { show(); }

void ControlHints::update() { show(); }

void ControlHints::show() {
    const InputDevice now = Input::frame().device;
    if (shown_ && now == device_) return;
    UIText* text = object().get<UIText>();
    if (!text) return;
    const std::string& words = now == InputDevice::Keys ? keys : now == InputDevice::Pad ? pad : touch;
    if (!words.empty()) text->text = words;
    shown_ = true;
    device_ = now;
}

}  // namespace ch
