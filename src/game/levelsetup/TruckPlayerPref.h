#pragma once
// Every frame, the truck chosen in the garage ("1CH", "2CH", "3CH", the first
// equal to 1 decides) and its follow camera are on, the other two trucks and
// cameras off, and the camera framing flags match the truck. With no choice
// stored it changes nothing.
#include "game/Layer.h"

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"

namespace ch {

class TruckPlayerPref : public Component {
public:
    Ref<Object> ChaseCameraRig1;
    Ref<Object> ChaseCameraRig2;
    Ref<Object> ChaseCameraRig3;
    Ref<Object> OilTanker1;
    Ref<Object> OilTanker2;
    Ref<Object> OilTanker3;

    void update() override;
};

}  // namespace ch
