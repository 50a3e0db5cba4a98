#pragma once
#include "game/Layer.h"

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"

namespace ch {

// The settings panel's music and sound toggles: the handlers record the face
// pressed, every frame turns the records into "S" and "M" and the faces shown.
class SoundOnOff : public Component {
public:
    Ref<Object> MusicOn;
    Ref<Object> MusicOff;
    Ref<Object> SoundOn;
    Ref<Object> SoundOff;
    Ref<Object> SettingPannel;

    void update() override;

    void MButtonOn();
    void MButtonOff();
    void SButtonOn();
    void SButtonOff();
    void Cross();
};

}  // namespace ch
