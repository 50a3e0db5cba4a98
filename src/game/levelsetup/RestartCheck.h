#pragma once
// Opens the level-selection panel as the mode scene loads when the mode's
// restart flag is 1; otherwise the panel stays closed as laid out, and the
// level still stored in the mode's level key comes straight back. It runs in
// the created step, so the panel's own first-activation step comes before any
// other's and before the first frame.
//
// One implementation, two registered members that differ only in the flag:
// restartCode (mode 1, "Restart") and RestartCode2 (mode 2, "Restart2"), both
// registered from RestartCheck.cpp. Each member reads its own flag, by its
// literal, where the store is read.
#include "game/Layer.h"

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"

namespace ch {

class RestartCheck : public Component {
public:
    Ref<Object> levelpannel;

    void created() override;

protected:
    // Reads the mode's restart flag.
    virtual int restartFlag() const = 0;
};

class restartCode final : public RestartCheck {
protected:
    int restartFlag() const override;
};

class RestartCode2 final : public RestartCheck {
protected:
    int restartFlag() const override;
};

}  // namespace ch
