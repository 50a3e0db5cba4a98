#pragma once
#include "game/Layer.h"

#include "core/AudioClip.h"
#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"

namespace ch {

// Buying trucks 2 and 3 with cash, hiding the buy control of an owned truck,
// the not-enough-cash notice, and choosing the truck to drive.
class PlayerPrefOilTanker : public Component {
public:
    AudioClip Click;
    Ref<Object> NotEnoughCredit;
    Ref<Object> Buy2;
    Ref<Object> Buy3;

    void update() override;

    void PurchaseCar2();
    void PurchaseCar3();
    void CashDisable();
    void Select1();
    void Select2();
    void Select3();

private:
    void select(int one, int two, int three);
};

}  // namespace ch
