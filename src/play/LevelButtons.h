#pragma once
// The in-level buttons of a mode scene: pause and resume, and the four ways
// out (main menu, garage, the same level again, the level choice). Every way
// out sets the time scale back to 1 first, since it outlives the scene.
//
// One implementation, two registered members, both registered from
// LevelButtons.cpp: ButtonCode1 (mode 1: "Restart", reloads "Environment",
// no click on pause) and ButtonsCode2 (mode 2: "Restart2", reloads
// "Environment2", a click on pause); their fields are listed in different
// orders.
#include "platform/AudioClip.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

namespace ch {

class LevelButtons : public Component {
public:
    AudioClip Click;
    Ref<Object> PausePannel;
    Ref<Object> OilTanker1, OilTanker2, OilTanker3;
    Ref<Object> Cameras;

    void pause();
    void Resume();
    void MainButton();
    void Garage();
    void RestartButton();
    void NextButton();

protected:
    LevelButtons(const char* restartKey, const char* modeScene, bool clickOnPause)
        : restartKey_(restartKey), modeScene_(modeScene), clickOnPause_(clickOnPause) {}

private:
    void drive(bool on);
    const char* restartKey_;
    const char* modeScene_;
    bool clickOnPause_;
};

class ButtonCode1 final : public LevelButtons {
public:
    ButtonCode1() : LevelButtons("Restart", "Environment", false) {}
};

class ButtonsCode2 final : public LevelButtons {
public:
    ButtonsCode2() : LevelButtons("Restart2", "Environment2", true) {}
};

}  // namespace ch
