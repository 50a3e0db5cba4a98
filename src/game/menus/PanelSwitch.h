#pragma once
#include "game/Layer.h"

#include "core/AudioClip.h"
#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"

namespace ch {

// Opens and closes one panel from a button, with a click: for panels that no
// game component answers for (the ad test panel).
class PanelSwitch : public Component {
public:
    AudioClip Click;
    Ref<Object> Panel;

    void Open();
    void Close();
};

}  // namespace ch
