/*
 * Runs a press as a fixed list of steps over state that mostly outlives the scene: the time scale,
 * the stored flag, the banners and the listener volume. The steps live in the base class, which
 * calls down to the two final classes for the flag's key, the mode scene and the pause click.
 * Pausing and resuming stay in the scene and mirror each other, while the other four handlers each
 * end in a scene load.
 */
#include "game/play/LevelButtons.h"

#include "core/AdService.h"
#include "core/Audio.h"
#include "core/PrefStore.h"
#include "core/Registry.h"
#include "core/SceneManager.h"
#include "core/Time.h"
#include "core/vehicle/VehicleController.h"

namespace ch {

namespace {
// Registers what both classes share. The builder is handed back so that each registration can add
// the one scene that is its own.
template <class T>
ClassBuilder<T>& handlers(ClassBuilder<T>& c) {
    return c.handler("pause", &T::pause)
        .handler("Resume", &T::Resume)
        .handler("MainButton", &T::MainButton)
        .handler("Garage", &T::Garage)
        .handler("RestartButton", &T::RestartButton)
        .handler("NextButton", &T::NextButton)
        .loadsScene("MainMenu")
        .loadsScene("Garage");
}

const Registration<ButtonCode1> mode1("ButtonCode1", [](auto& c) {
    c.field("Click", &ButtonCode1::Click)
        .field("PausePannel", &ButtonCode1::PausePannel)
        .field("OilTanker1", &ButtonCode1::OilTanker1)
        .field("OilTanker2", &ButtonCode1::OilTanker2)
        .field("OilTanker3", &ButtonCode1::OilTanker3)
        .field("Cameras", &ButtonCode1::Cameras);
    handlers(c).loadsScene("Environment");
});

const Registration<ButtonsCode2> mode2("ButtonsCode2", [](auto& c) {
    c.field("Click", &ButtonsCode2::Click)
        .field("OilTanker1", &ButtonsCode2::OilTanker1)
        .field("OilTanker2", &ButtonsCode2::OilTanker2)
        .field("OilTanker3", &ButtonsCode2::OilTanker3)
        .field("PausePannel", &ButtonsCode2::PausePannel)
        .field("Cameras", &ButtonsCode2::Cameras);
    handlers(c).loadsScene("Environment2");
});

// A truck without a controller throws, which ends the whole press: a throw on the second truck
// leaves the first already switched and the third untouched.
VehicleController& controllerOf(const Ref<Object>& truck) {
    VehicleController* v = truck->get<VehicleController>();
    if (!v) throw MissingReference();
    return *v;
}
}  // namespace

// Two keys keep the modes apart: choosing the next level in one leaves the other's flag as it was.
void ButtonCode1::setRestartFlag(int value) { Prefs::setInt("Restart", value); }
void ButtonCode1::loadModeScene() { SceneManager::load("Environment"); }
void ButtonsCode2::setRestartFlag(int value) { Prefs::setInt("Restart2", value); }
void ButtonsCode2::loadModeScene() { SceneManager::load("Environment2"); }

// Switches all three trucks alike and keeps no record of how they stood before, so resuming turns
// every controller on.
void LevelButtons::drive(bool on) {
    controllerOf(OilTanker1).setEnabled(on);
    controllerOf(OilTanker2).setEnabled(on);
    controllerOf(OilTanker3).setEnabled(on);
}

// The listener volume's 0 lasts until the level world activator's next frame.
void LevelButtons::pause() {
    // At scale 0 game time stands still, and the level's countdown with it, while frames go on.
    Time::setTimeScale(0.0f);
    drive(false);
    clickOnPause();
    Cameras->setActive(false);
    Audio::setListenerVolume(0.0f);
    PausePannel->setActive(true);
    // The two top banners take the place of the Smart one while the panel is up; Resume swaps them
    // back.
    AdService::current().showBanner(BannerSlot::TopRight);
    AdService::current().showBanner(BannerSlot::TopLeft);
    AdService::current().gameplayBreak();
    AdService::current().hideBanner(BannerSlot::Smart);
}

// Leaves the listener volume alone, since the 0 set by pause does not last until the resume.
void LevelButtons::Resume() {
    drive(true);
    playOneShot(Click);
    Cameras->setActive(true);
    Time::setTimeScale(1.0f);
    PausePannel->setActive(false);
    AdService::current().showBanner(BannerSlot::Smart);
    AdService::current().hideBanner(BannerSlot::TopRight);
    AdService::current().hideBanner(BannerSlot::TopLeft);
}

// The banner calls after a load still count: the service outlives the scene.
void LevelButtons::MainButton() {
    playOneShot(Click);
    Time::setTimeScale(1.0f);
    // Overwrites a 1 that NextButton may have left in the store.
    setRestartFlag(0);
    SceneManager::load("MainMenu");
    AdService::current().showBanner(BannerSlot::TopRight);
    AdService::current().showBanner(BannerSlot::TopLeft);
}

// No key: the way back in leads through the mode selection, which writes the flag.
void LevelButtons::Garage() {
    Time::setTimeScale(1.0f);
    playOneShot(Click);
    SceneManager::load("Garage");
    // Only the right banner goes; the left one is asked for, unlike on a restart or the level
    // choice, where both are hidden.
    AdService::current().hideBanner(BannerSlot::TopRight);
    AdService::current().showBanner(BannerSlot::TopLeft);
}

// Flag 0: the reloaded scene brings the stored level straight back.
void LevelButtons::RestartButton() {
    playOneShot(Click);
    Time::setTimeScale(1.0f);
    // Stored ahead of the load, so the flag is in place before the scene that reads it comes up.
    setRestartFlag(0);
    loadModeScene();
    AdService::current().hideBanner(BannerSlot::TopRight);
    AdService::current().hideBanner(BannerSlot::TopLeft);
}

// Flag 1: the reloaded scene opens the level choice.
void LevelButtons::NextButton() {
    Time::setTimeScale(1.0f);
    playOneShot(Click);
    setRestartFlag(1);
    loadModeScene();
    AdService::current().hideBanner(BannerSlot::TopRight);
    AdService::current().hideBanner(BannerSlot::TopLeft);
}

}  // namespace ch
