#pragma once
// The level's countdown: once a second of game time it shows the count as
// minutes and seconds and takes one off; when the count stands at -2 the
// level has timed out: the trucks stop answering, the game-over panel shows,
// the truck falls silent, and the first time only, the adverts move. It
// measures game time, so a pause freezes it; switching its object off stops it.
//
// It is also where the level's end is settled: the time-out, a stall zone and
// the finish each ask it first, and only the first to ask ends the level. From
// then on the count stands still.
#include "game/Layer.h"

#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"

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

    // The count as minutes:seconds, each at least two digits: 125 is 02:05.
    // The count goes below zero before the time-out; the clock shows 00:00.
    std::string formateTime() const;
    // Whole seconds as mm:ss, none below 00:00, the minutes past 99 if need be.
    static std::string clockText(long seconds);

    // `ending` ends the level unless another ending did first: true if the
    // level's end is (now or already) `ending`'s.
    bool endLevel(const Component& ending);
    bool ended() const { return endedBy_ != nullptr; }

private:
    const Component* endedBy_ = nullptr;
};

}  // namespace ch
