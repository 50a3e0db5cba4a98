#pragma once
// The level's countdown: once a second of game time it shows the count as
// minutes and seconds and takes one off; when the count stands at -2 the
// level has timed out: the trucks stop answering, the game-over panel shows,
// the truck falls silent, and the first time only, the adverts move. It
// measures game time, so a pause freezes it; switching its object off stops it.
#include <string>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

namespace ch {

class UIText;

class GameTime : public Component {
public:
    Ref<Object> OilTanker1, OilTanker2, OilTanker3;
    Ref<UIText> TimeR;
    // Process-wide: the count ticks only while true. Set by every timer that
    // comes on, never cleared.
    static inline bool timestop = false;
    Ref<Object> GameOver1;
    int Seconds = 5;    // the time limit, set per level in the scene
    float at = 0;       // game time gathered since the last tick
    bool OnlyOnce = false;  // true until the time-out's advert steps have run
    double played = 0;      // game time counted since the object came on: the level's time

    void start() override;
    void update() override;

    // The count as minutes:seconds, each at least two digits and signed:
    // 125 is 02:05, -61 is -01:-01.
    std::string formateTime() const;
};

}  // namespace ch
