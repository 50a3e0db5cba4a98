#pragma once
// A level's cash reward at its finish: every entry of the truck into the
// volume pays the amount into "P" again; there is no limit. Beside a finish
// (LevelComplete) it pays only while that finish is the level's end.
//
// One implementation, ten registered members that differ only in the amount:
// Lc1Score, Lc2Score, Lc3Score and Level4Score to Level10Score, one per
// level, all registered from RewardTrigger.cpp.
#include "game/Layer.h"

#include <cstdint>
#include <string>

#include "core/Component.h"

namespace ch {

class RewardTrigger : public Component {
public:
    void triggerEnter(const std::string& otherTag) override;

protected:
    explicit RewardTrigger(int32_t amount) : amount_(amount) {}

private:
    int32_t amount_;
};

class Lc1Score final : public RewardTrigger {
public:
    Lc1Score() : RewardTrigger(112) {}
};

class Lc2Score final : public RewardTrigger {
public:
    Lc2Score() : RewardTrigger(82) {}
};

class Lc3Score final : public RewardTrigger {
public:
    Lc3Score() : RewardTrigger(120) {}
};

class Level4Score final : public RewardTrigger {
public:
    Level4Score() : RewardTrigger(110) {}
};

class Level5Score final : public RewardTrigger {
public:
    Level5Score() : RewardTrigger(80) {}
};

class Level6Score final : public RewardTrigger {
public:
    Level6Score() : RewardTrigger(159) {}
};

class Level7Score final : public RewardTrigger {
public:
    Level7Score() : RewardTrigger(118) {}
};

class Level8Score final : public RewardTrigger {
public:
    Level8Score() : RewardTrigger(140) {}
};

class Level9Score final : public RewardTrigger {
public:
    Level9Score() : RewardTrigger(100) {}
};

class Level10Score final : public RewardTrigger {
public:
    Level10Score() : RewardTrigger(79) {}
};

}  // namespace ch
