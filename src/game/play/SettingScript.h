#pragma once
// The steering-mode button: each press sets the next mode on all three
// trucks, whatever they were set to: steering wheel, then tilt, then the
// left and right buttons, then the wheel again.
#include "game/Layer.h"

#include "core/Component.h"
#include "core/Ref.h"

namespace ch {

class SettingScript : public Component {
public:
    Ref<Object> OilTanker1;
    Ref<Object> OilTanker2;
    Ref<Object> OilTanker3;
    int count = 0;  // the mode the next press selects: 0, 1 or 2

    void Setting();
};

}  // namespace ch
