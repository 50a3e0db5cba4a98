/*
 * Plays the click, then switches one panel on or off. Neither handler reads the panel's present
 * state, so pressing Open twice leaves it open.
 */
#include "game/menus/PanelSwitch.h"

#include "core/Registry.h"

namespace ch {

static const Registration<PanelSwitch> reg("PanelSwitch", [](auto& c) {
    c.field("Click", &PanelSwitch::Click)
        .field("Panel", &PanelSwitch::Panel)
        .handler("Open", &PanelSwitch::Open)
        .handler("Close", &PanelSwitch::Close);
});

void PanelSwitch::Open() {
    playOneShot(Click);
    Panel->setActive(true);
}

void PanelSwitch::Close() {
    playOneShot(Click);
    Panel->setActive(false);
}

}  // namespace ch
