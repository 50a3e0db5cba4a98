#pragma once
// Opens the level-selection panel as the mode scene loads when the mode's
// restart flag is 1; otherwise the panel stays closed as laid out, and the
// level still stored in the mode's level key comes straight back. It runs in
// the created step, so the panel's own first-activation step comes before any
// other's and before the first frame.
//
// One implementation, two registered members that differ only in the flag:
// restartCode (mode 1, "Restart") and RestartCode2 (mode 2, "Restart2"), both
// registered from RestartCheck.cpp.
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

namespace ch {

class RestartCheck : public Component {
public:
    Ref<Object> levelpannel;

    void created() override;

protected:
    explicit RestartCheck(const char* restartKey) : restartKey_(restartKey) {}

private:
    const char* restartKey_;
};

class restartCode final : public RestartCheck {
public:
    restartCode() : RestartCheck("Restart") {}
};

class RestartCode2 final : public RestartCheck {
public:
    RestartCode2() : RestartCheck("Restart2") {}
};

}  // namespace ch
