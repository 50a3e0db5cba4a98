#pragma once
// Unlocks the next level at a level's finish: every entry of the truck into
// the volume writes 1 to the member's keys, in order.
//
// One implementation, eighteen registered members that differ only in their
// keys, all registered from UnlockTrigger.cpp: PlayerPref1 to PlayerPref9
// (mode 1; PlayerPref5 also opens mode 2), Playerpref2L1 to Playerpref2L8
// and PlayerPref2L9 (mode 2; the lower-case p is part of those eight names).
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace ch {

class UnlockTrigger : public Component {
public:
    void triggerEnter(const std::string& otherTag) override;

protected:
    explicit UnlockTrigger(std::initializer_list<const char*> keys) : keys_(keys) {}

private:
    std::vector<const char*> keys_;
};

class PlayerPref1 final : public UnlockTrigger {
public:
    PlayerPref1() : UnlockTrigger({"Lock2"}) {}
};

class PlayerPref2 final : public UnlockTrigger {
public:
    PlayerPref2() : UnlockTrigger({"Lock3"}) {}
};

class PlayerPref3 final : public UnlockTrigger {
public:
    PlayerPref3() : UnlockTrigger({"Lock4"}) {}
};

class PlayerPref4 final : public UnlockTrigger {
public:
    PlayerPref4() : UnlockTrigger({"Lock5"}) {}
};

// The finish of level 5 in mode 1 also opens mode 2.
class PlayerPref5 final : public UnlockTrigger {
public:
    PlayerPref5() : UnlockTrigger({"M2", "Lock6"}) {}
};

class PlayerPref6 final : public UnlockTrigger {
public:
    PlayerPref6() : UnlockTrigger({"Lock7"}) {}
};

class PlayerPref7 final : public UnlockTrigger {
public:
    PlayerPref7() : UnlockTrigger({"Lock8"}) {}
};

class PlayerPref8 final : public UnlockTrigger {
public:
    PlayerPref8() : UnlockTrigger({"Lock9"}) {}
};

class PlayerPref9 final : public UnlockTrigger {
public:
    PlayerPref9() : UnlockTrigger({"Lock10"}) {}
};

class Playerpref2L1 final : public UnlockTrigger {
public:
    Playerpref2L1() : UnlockTrigger({"2Lock2"}) {}
};

class Playerpref2L2 final : public UnlockTrigger {
public:
    Playerpref2L2() : UnlockTrigger({"2Lock3"}) {}
};

class Playerpref2L3 final : public UnlockTrigger {
public:
    Playerpref2L3() : UnlockTrigger({"2Lock4"}) {}
};

class Playerpref2L4 final : public UnlockTrigger {
public:
    Playerpref2L4() : UnlockTrigger({"2Lock5"}) {}
};

class Playerpref2L5 final : public UnlockTrigger {
public:
    Playerpref2L5() : UnlockTrigger({"2Lock6"}) {}
};

class Playerpref2L6 final : public UnlockTrigger {
public:
    Playerpref2L6() : UnlockTrigger({"2Lock7"}) {}
};

class Playerpref2L7 final : public UnlockTrigger {
public:
    Playerpref2L7() : UnlockTrigger({"2Lock8"}) {}
};

class Playerpref2L8 final : public UnlockTrigger {
public:
    Playerpref2L8() : UnlockTrigger({"2Lock9"}) {}
};

class PlayerPref2L9 final : public UnlockTrigger {
public:
    PlayerPref2L9() : UnlockTrigger({"2Lock10"}) {}
};

}  // namespace ch
