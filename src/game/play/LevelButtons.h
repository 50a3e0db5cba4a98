#pragma once
// The in-level buttons of a mode scene: pause and resume, and the four ways
// out (main menu, garage, the same level again, the level choice). Every way
// out sets the time scale back to 1 first, since it outlives the scene.
//
// One implementation, two registered members, both registered from
// LevelButtons.cpp: ButtonCode1 (mode 1: "Restart", reloads "Environment",
// no click on pause) and ButtonsCode2 (mode 2: "Restart2", reloads
// "Environment2", a click on pause); their fields are listed in different
// orders. Each member writes its own flag and loads its own scene, by their
// literals, where the store is written and the scene is loaded.
#include "game/Layer.h"

#include "core/AudioClip.h"
#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"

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
    virtual void setRestartFlag(int value) = 0;
    virtual void loadModeScene() = 0;
    virtual void clickOnPause() = 0;  // the click step of `pause`, where the member has one

private:
    void drive(bool on);
};

class ButtonCode1 final : public LevelButtons {
protected:
    void setRestartFlag(int value) override;
    void loadModeScene() override;
    void clickOnPause() override {}
};

class ButtonsCode2 final : public LevelButtons {
protected:
    void setRestartFlag(int value) override;
    void loadModeScene() override;
    void clickOnPause() override { playOneShot(Click); }
};

}  // namespace ch
