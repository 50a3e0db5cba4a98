/*
 * Turns button presses into stored switches in two steps that meet only in the preferences. A
 * handler sets one record of a pair to 1 and the other to 0; update() then derives "S" or "M" and
 * the visible face from them. With neither record of a pair at 1, its switch and faces stay
 * untouched.
 */
#include "game/settings/SoundOnOff.h"

#include "core/PrefStore.h"
#include "core/Registry.h"

namespace ch {

static const Registration<SoundOnOff> reg("SoundOnOff", [](auto& c) {
    c.field("MusicOn", &SoundOnOff::MusicOn)
        .field("MusicOff", &SoundOnOff::MusicOff)
        .field("SoundOn", &SoundOnOff::SoundOn)
        .field("SoundOff", &SoundOnOff::SoundOff)
        .field("SettingPannel", &SoundOnOff::SettingPannel)
        .handler("MButtonOn", &SoundOnOff::MButtonOn)
        .handler("MButtonOff", &SoundOnOff::MButtonOff)
        .handler("SButtonOn", &SoundOnOff::SButtonOn)
        .handler("SButtonOff", &SoundOnOff::SButtonOff)
        .handler("Cross", &SoundOnOff::Cross);
});

// Four independent checks; a later one overrides an earlier one.
void SoundOnOff::update() {
    // The record is not cleared after use, so "S" is rewritten every frame and another writer's
    // value lasts only until the next update. Sound3 mutes on 1, so "BMON" means music off.
    if (Prefs::getInt("BMON") == 1) {
        Prefs::setInt("S", 1);
        MusicOn->setActive(false);
        MusicOff->setActive(true);
    }
    if (Prefs::getInt("BMOFF") == 1) {
        Prefs::setInt("S", 0);
        MusicOn->setActive(true);
        MusicOff->setActive(false);
    }
    if (Prefs::getInt("BSON") == 1) {
        Prefs::setInt("M", 1);
        SoundOn->setActive(false);
        SoundOff->setActive(true);
    }
    if (Prefs::getInt("BSOFF") == 1) {
        Prefs::setInt("M", 0);
        SoundOn->setActive(true);
        SoundOff->setActive(false);
    }
}

void SoundOnOff::MButtonOn() {
    // Were "BMOFF" left at 1, its later check in update() would put "S" back to 0 in the same
    // frame.
    Prefs::setInt("BMOFF", 0);
    Prefs::setInt("BMON", 1);
}

void SoundOnOff::MButtonOff() {
    Prefs::setInt("BMOFF", 1);
    Prefs::setInt("BMON", 0);
}

void SoundOnOff::SButtonOn() {
    Prefs::setInt("BSOFF", 0);
    Prefs::setInt("BSON", 1);
}

void SoundOnOff::SButtonOff() {
    Prefs::setInt("BSOFF", 1);
    Prefs::setInt("BSON", 0);
}

void SoundOnOff::Cross() { SettingPannel->setActive(false); }

}  // namespace ch
