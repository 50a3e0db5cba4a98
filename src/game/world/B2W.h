#pragma once
// An object that lasts 1 s of game time from its first frame and then goes,
// children and all. While the game is paused it stays.
#include "game/Layer.h"

#include "core/Component.h"

namespace ch {

class B2W : public Component {
public:
    void update() override;
    void t1();

private:
    bool pending_ = false;  // one removal is enough: the first one due does it
};

}  // namespace ch
