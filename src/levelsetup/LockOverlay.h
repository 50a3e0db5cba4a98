#pragma once
// The locks over the level buttons 2 to 10: every frame, a lock whose unlock
// key is 1 comes off. It never puts a lock back, and keeps nothing between
// frames.
//
// One implementation, two registered members that differ only in the nine
// unlock keys: lockScript (mode 1, "Lock2" ... "Lock10") and lockScript2
// (mode 2, "2Lock2" ... "2Lock10"), both registered from LockOverlay.cpp.
#include <array>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

namespace ch {

class LockOverlay : public Component {
public:
    Ref<Object> Lock2, Lock3, Lock4, Lock5, Lock6, Lock7, Lock8, Lock9, Lock10;

    void update() override;

protected:
    // The unlock keys of levels 2 to 10, in that order.
    using Keys = std::array<const char*, 9>;
    explicit LockOverlay(const Keys& keys) : keys_(keys) {}

private:
    Keys keys_;
};

class lockScript final : public LockOverlay {
public:
    lockScript() : LockOverlay({"Lock2", "Lock3", "Lock4", "Lock5", "Lock6", "Lock7", "Lock8", "Lock9", "Lock10"}) {}
};

class lockScript2 final : public LockOverlay {
public:
    lockScript2()
        : LockOverlay({"2Lock2", "2Lock3", "2Lock4", "2Lock5", "2Lock6", "2Lock7", "2Lock8", "2Lock9", "2Lock10"}) {}
};

}  // namespace ch
