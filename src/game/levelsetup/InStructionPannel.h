#pragma once
// The instruction panel over a level that has just come on: its skip button
// starts the panel's animation, and 3 s of game time later control goes to
// the player in one step: the countdown's object, the three trucks'
// controllers, the driving buttons with their images and the rest of the HUD
// come on, and the panel goes.
#include "game/Layer.h"

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"

namespace ch {

class InStructionPannel : public Component {
public:
    Ref<Object> Gas, HandBrake, Left, Right;
    Ref<Object> Pause, Setting, Camera, DR, Clock, Score;
    Ref<Object> InstructionPannel;
    Ref<Object> InstructionPannelAnim;  // carries the panel's animator, disabled as laid out
    Ref<Object> OilTanker1, OilTanker2, OilTanker3;
    Ref<Object> GameTime;

    void start() override;

    void Skip();
    void t1();
};

}  // namespace ch
