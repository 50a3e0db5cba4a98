#pragma once
#include "game/Layer.h"

#include <ctime>
#include <string>

#include "core/AudioClip.h"
#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"

namespace ch {

class UIText;

// The timed bonus: collect 50 cash, then a two-minute countdown until the
// collect control comes back. The claim time lives in "H".
class Credit : public Component {
public:
    AudioClip Click;
    Ref<Object> spin;
    Ref<Object> Timer;
    Ref<UIText> RTime;

    static constexpr long kCooldownSeconds = 120;

    void start() override;
    void update() override;

    void TwoStarButton();
    void TimeCheck();

    // Seconds of cooldown left after `elapsed` seconds since the claim; 0 once
    // the bonus is available again.
    static long remainingSeconds(long long elapsed);
    // "m:s" with no leading zeros (1:5, 0:9).
    static std::string countdownText(long remaining);
};

}  // namespace ch
