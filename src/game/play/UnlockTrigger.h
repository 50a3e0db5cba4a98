#pragma once
// Unlocks the next level at a level's finish: every entry of the truck into
// the volume writes 1 to the member's keys, in order. Beside a finish
// (LevelComplete) it unlocks only while that finish is the level's end.
//
// One implementation, eighteen registered members that differ only in their
// keys, all registered from UnlockTrigger.cpp: PlayerPref1 to PlayerPref9
// (mode 1; PlayerPref5 also opens mode 2), Playerpref2L1 to Playerpref2L8
// and PlayerPref2L9 (mode 2; the lower-case p is part of those eight names).
// Each member writes its own keys, by their literals, where the store is
// written.
#include "game/Layer.h"

#include <string>

#include "core/Component.h"

namespace ch {

class UnlockTrigger : public Component {
public:
    void triggerEnter(const std::string& otherTag) override;

protected:
    // Writes 1 to the member's keys, in order.
    virtual void unlock() = 0;
};

class PlayerPref1 final : public UnlockTrigger {
protected:
    void unlock() override;
};

class PlayerPref2 final : public UnlockTrigger {
protected:
    void unlock() override;
};

class PlayerPref3 final : public UnlockTrigger {
protected:
    void unlock() override;
};

class PlayerPref4 final : public UnlockTrigger {
protected:
    void unlock() override;
};

// The finish of level 5 in mode 1 also opens mode 2.
class PlayerPref5 final : public UnlockTrigger {
protected:
    void unlock() override;
};

class PlayerPref6 final : public UnlockTrigger {
protected:
    void unlock() override;
};

class PlayerPref7 final : public UnlockTrigger {
protected:
    void unlock() override;
};

class PlayerPref8 final : public UnlockTrigger {
protected:
    void unlock() override;
};

class PlayerPref9 final : public UnlockTrigger {
protected:
    void unlock() override;
};

class Playerpref2L1 final : public UnlockTrigger {
protected:
    void unlock() override;
};

class Playerpref2L2 final : public UnlockTrigger {
protected:
    void unlock() override;
};

class Playerpref2L3 final : public UnlockTrigger {
protected:
    void unlock() override;
};

class Playerpref2L4 final : public UnlockTrigger {
protected:
    void unlock() override;
};

class Playerpref2L5 final : public UnlockTrigger {
protected:
    void unlock() override;
};

class Playerpref2L6 final : public UnlockTrigger {
protected:
    void unlock() override;
};

class Playerpref2L7 final : public UnlockTrigger {
protected:
    void unlock() override;
};

class Playerpref2L8 final : public UnlockTrigger {
protected:
    void unlock() override;
};

class PlayerPref2L9 final : public UnlockTrigger {
protected:
    void unlock() override;
};

}  // namespace ch
