#pragma once
#include "game/Layer.h"

#include "core/AudioClip.h"
#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"

namespace ch {

// The showroom carousel: the arrows step through the three trucks by
// switching the placed objects; which truck is in front is only what is on.
// Also the garage's back button and the cash button.
class CharacterGarageCode : public Component {
public:
    AudioClip Click;
    Ref<Object> S1, S2, S3;
    Ref<Object> P1, P2, P3;
    Ref<Object> R1, R2, R3;
    Ref<Object> L1, L2, L3;
    Ref<Object> Car1, Car2, Car3;

    void start() override;

    void Back();
    void CashButton();
    void Right1();
    void Right2();
    void Right3();
    void Left1();
    void Left2();
    void Left3();

private:
    void showFront(int k);
    void hearFront(int k);
    void drive(const Ref<Object>& arriving, const Ref<Object>& leaving);
};

}  // namespace ch
