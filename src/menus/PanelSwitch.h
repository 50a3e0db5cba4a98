#pragma once
#include "platform/AudioClip.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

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
