#pragma once
#include "game/Layer.h"

#include <string>

#include "core/AudioClip.h"
#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"

namespace ch {

// The main menu's buttons: play, the three links, settings and leaving.
class MainMenuCode : public Component {
public:
    AudioClip Click;
    Ref<Object> ExitPannel;
    Ref<Object> SettingPannel;
    // Outbound pages, set in the scene.
    std::string rateUsAddress;        // this game's store page
    std::string moreGamesAddress;     // the maker's page in the store
    std::string privacyPolicyAddress;

    void play();
    void RateUs();
    void More();
    void PrivacyPolicy();
    void Setting();
    void Back();
    void Exit();
    void No();
    void Yes();
};

}  // namespace ch
