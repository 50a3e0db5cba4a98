#include "game/play/TimeTaken.h"

#include <cmath>

#include "core/Registry.h"
#include "core/ui/UIText.h"
#include "game/play/GameTime.h"

namespace ch {

namespace {
const Registration<TimeTaken> reg("TimeTaken", [](auto& c) { c.field("Shown", &TimeTaken::Shown); });
}  // namespace

// Started seconds are not shown as done: 59.9 s is still 00:59.
std::string TimeTaken::format(double seconds) {
    return GameTime::clockText(seconds > 0 ? long(std::floor(seconds)) : 0);
}

// Every frame the countdown runs, so the panel holds the time of the moment
// the countdown stopped; several levels' clocks may share one panel, since
// only the level being played runs.
void TimeTaken::update() {
    const GameTime* clock = object().get<GameTime>();
    if (!clock) return;
    Shown->text = format(clock->played);
}

}  // namespace ch
