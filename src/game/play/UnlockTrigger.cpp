/*
 * Opens levels by writing flags to the preference store when the player's truck reaches a finish.
 * The shared triggerEnter decides whether an entry counts, and the virtual unlock of the concrete
 * class then writes that class's keys. The objects hold no state of their own, so the store alone
 * carries the result.
 */
#include "game/play/UnlockTrigger.h"

#include "core/PrefStore.h"
#include "core/Registry.h"
#include "game/play/LevelComplete.h"

namespace ch {

namespace {
const Registration<PlayerPref1> mode1Level1("PlayerPref1", [](auto&) {});
const Registration<PlayerPref2> mode1Level2("PlayerPref2", [](auto&) {});
const Registration<PlayerPref3> mode1Level3("PlayerPref3", [](auto&) {});
const Registration<PlayerPref4> mode1Level4("PlayerPref4", [](auto&) {});
const Registration<PlayerPref5> mode1Level5("PlayerPref5", [](auto&) {});
const Registration<PlayerPref6> mode1Level6("PlayerPref6", [](auto&) {});
const Registration<PlayerPref7> mode1Level7("PlayerPref7", [](auto&) {});
const Registration<PlayerPref8> mode1Level8("PlayerPref8", [](auto&) {});
const Registration<PlayerPref9> mode1Level9("PlayerPref9", [](auto&) {});
const Registration<Playerpref2L1> mode2Level1("Playerpref2L1", [](auto&) {});
const Registration<Playerpref2L2> mode2Level2("Playerpref2L2", [](auto&) {});
const Registration<Playerpref2L3> mode2Level3("Playerpref2L3", [](auto&) {});
const Registration<Playerpref2L4> mode2Level4("Playerpref2L4", [](auto&) {});
const Registration<Playerpref2L5> mode2Level5("Playerpref2L5", [](auto&) {});
const Registration<Playerpref2L6> mode2Level6("Playerpref2L6", [](auto&) {});
const Registration<Playerpref2L7> mode2Level7("Playerpref2L7", [](auto&) {});
const Registration<Playerpref2L8> mode2Level8("Playerpref2L8", [](auto&) {});
const Registration<PlayerPref2L9> mode2Level9("PlayerPref2L9", [](auto&) {});
}  // namespace

// The key's number is one above the level finished: PlayerPref1 writes "Lock2", and PlayerPref9
// ends the row with "Lock10".
void PlayerPref1::unlock() { Prefs::setInt("Lock2", 1); }
void PlayerPref2::unlock() { Prefs::setInt("Lock3", 1); }
void PlayerPref3::unlock() { Prefs::setInt("Lock4", 1); }
void PlayerPref4::unlock() { Prefs::setInt("Lock5", 1); }
void PlayerPref5::unlock() {
    // The one member with two keys: the mode's flag is written first, then the next level's lock
    // as in its neighbours.
    Prefs::setInt("M2", 1);
    Prefs::setInt("Lock6", 1);
}
void PlayerPref6::unlock() { Prefs::setInt("Lock7", 1); }
void PlayerPref7::unlock() { Prefs::setInt("Lock8", 1); }
void PlayerPref8::unlock() { Prefs::setInt("Lock9", 1); }
void PlayerPref9::unlock() { Prefs::setInt("Lock10", 1); }
// The leading 2 keeps this mode's locks apart from the first mode's: here "2Lock2", in PlayerPref1
// "Lock2".
void Playerpref2L1::unlock() { Prefs::setInt("2Lock2", 1); }
void Playerpref2L2::unlock() { Prefs::setInt("2Lock3", 1); }
void Playerpref2L3::unlock() { Prefs::setInt("2Lock4", 1); }
void Playerpref2L4::unlock() { Prefs::setInt("2Lock5", 1); }
void Playerpref2L5::unlock() { Prefs::setInt("2Lock6", 1); }
void Playerpref2L6::unlock() { Prefs::setInt("2Lock7", 1); }
void Playerpref2L7::unlock() { Prefs::setInt("2Lock8", 1); }
void Playerpref2L8::unlock() { Prefs::setInt("2Lock9", 1); }
void PlayerPref2L9::unlock() { Prefs::setInt("2Lock10", 1); }

// On an object without a LevelComplete the tag alone decides.
void UnlockTrigger::triggerEnter(const std::string& otherTag) {
    if (otherTag != "Player") return;
    // Only the finish that ends the level opens the next one.
    if (LevelComplete* finish = object().get<LevelComplete>(); finish && !finish->endsLevel()) return;
    // A repeated entry writes the same 1 again, so it leaves the flags as they were, whereas a
    // repeated reward adds to the cash.
    unlock();
}

}  // namespace ch
