#pragma once
// The locks over the level buttons 2 to 10: every frame, a lock whose unlock
// key is 1 comes off. It never puts a lock back, and keeps nothing between
// frames.
//
// One implementation, two registered members that differ only in the nine
// unlock keys: lockScript (mode 1, "Lock2" ... "Lock10") and lockScript2
// (mode 2, "2Lock2" ... "2Lock10"), both registered from LockOverlay.cpp.
// Each member reads its own keys, by their literals, where the store is read.
#include "game/Layer.h"

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"

namespace ch {

class LockOverlay : public Component {
public:
    Ref<Object> Lock2, Lock3, Lock4, Lock5, Lock6, Lock7, Lock8, Lock9, Lock10;

    void update() override;

protected:
    // Reads the mode's unlock key of level n, 2 to 10.
    virtual int unlockKey(int n) const = 0;
};

class lockScript final : public LockOverlay {
protected:
    int unlockKey(int n) const override;
};

class lockScript2 final : public LockOverlay {
protected:
    int unlockKey(int n) const override;
};

}  // namespace ch
