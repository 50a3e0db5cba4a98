/*
 * Answers the main menu's buttons. Each handler plays the click and then does one thing: loads the
 * garage, opens an address, switches a panel or quits. Setting and Back work the settings panel,
 * Exit and No the exit prompt, and these four ask for both top banners again each time. No state
 * is kept between presses beyond which panels are on.
 */
#include "game/menus/MainMenuCode.h"

#include "core/AdService.h"
#include "core/App.h"
#include "core/Registry.h"
#include "core/SceneManager.h"

namespace ch {

static const Registration<MainMenuCode> reg("MainMenuCode", [](auto& c) {
    c.field("Click", &MainMenuCode::Click)
        .field("ExitPannel", &MainMenuCode::ExitPannel)
        .field("SettingPannel", &MainMenuCode::SettingPannel)
        .field("rateUsAddress", &MainMenuCode::rateUsAddress)
        .field("moreGamesAddress", &MainMenuCode::moreGamesAddress)
        .field("privacyPolicyAddress", &MainMenuCode::privacyPolicyAddress)
        .handler("play", &MainMenuCode::play)
        .handler("RateUs", &MainMenuCode::RateUs)
        .handler("More", &MainMenuCode::More)
        .handler("PrivacyPolicy", &MainMenuCode::PrivacyPolicy)
        .handler("Setting", &MainMenuCode::Setting)
        .handler("Back", &MainMenuCode::Back)
        .handler("Exit", &MainMenuCode::Exit)
        .handler("No", &MainMenuCode::No)
        .handler("Yes", &MainMenuCode::Yes)
        .loadsScene("Garage");
});

// The banner calls after the load still count: the service outlives the scene.
void MainMenuCode::play() {
    playOneShot(Click);
    SceneManager::load("Garage");
    AdService::current().hideBanner(BannerSlot::TopRight);
    AdService::current().hideBanner(BannerSlot::TopLeft);
    // TopLeft is hidden just above and shown again here, so the garage begins with that banner
    // requested and TopRight hidden.
    AdService::current().showBanner(BannerSlot::TopLeft);
}

void MainMenuCode::RateUs() {
    playOneShot(Click);
    App::openAddress(rateUsAddress);
}

void MainMenuCode::More() {
    playOneShot(Click);
    App::openAddress(moreGamesAddress);
}

void MainMenuCode::PrivacyPolicy() {
    playOneShot(Click);
    App::openAddress(privacyPolicyAddress);
}

// The only handler that switches its panel before the click.
void MainMenuCode::Setting() {
    SettingPannel->setActive(true);
    playOneShot(Click);
    AdService::current().showBanner(BannerSlot::TopRight);
    AdService::current().showBanner(BannerSlot::TopLeft);
}

// Closes only the settings panel; the exit prompt has its own way out in No.
void MainMenuCode::Back() {
    playOneShot(Click);
    SettingPannel->setActive(false);
    AdService::current().showBanner(BannerSlot::TopRight);
    AdService::current().showBanner(BannerSlot::TopLeft);
}

// Only opens the prompt. The app keeps running until Yes is pressed.
void MainMenuCode::Exit() {
    playOneShot(Click);
    ExitPannel->setActive(true);
    AdService::current().showBanner(BannerSlot::TopRight);
    AdService::current().showBanner(BannerSlot::TopLeft);
}

void MainMenuCode::No() {
    playOneShot(Click);
    ExitPannel->setActive(false);
    AdService::current().showBanner(BannerSlot::TopRight);
    AdService::current().showBanner(BannerSlot::TopLeft);
}

void MainMenuCode::Yes() {
    playOneShot(Click);
    App::quit();
}

}  // namespace ch
