/*
 * Pays a level's reward into the stored cash: the classes registered here only hand their amount
 * to the shared base, whose triggerEnter checks the tag, then the finish, and then pays.
 */
#include "game/play/RewardTrigger.h"

#include "core/Cash.h"
#include "core/PrefStore.h"
#include "core/Registry.h"
#include "game/play/LevelComplete.h"

namespace ch {

namespace {
const Registration<Lc1Score> level1("Lc1Score", [](auto&) {});
const Registration<Lc2Score> level2("Lc2Score", [](auto&) {});
const Registration<Lc3Score> level3("Lc3Score", [](auto&) {});
const Registration<Level4Score> level4("Level4Score", [](auto&) {});
const Registration<Level5Score> level5("Level5Score", [](auto&) {});
const Registration<Level6Score> level6("Level6Score", [](auto&) {});
const Registration<Level7Score> level7("Level7Score", [](auto&) {});
const Registration<Level8Score> level8("Level8Score", [](auto&) {});
const Registration<Level9Score> level9("Level9Score", [](auto&) {});
const Registration<Level10Score> level10("Level10Score", [](auto&) {});
}  // namespace

void RewardTrigger::triggerEnter(const std::string& otherTag) {
    if (otherTag != "Player") return;
    // A truck that rolls in after the time-out, or out of the mud, earns nothing.
    if (LevelComplete* finish = object().get<LevelComplete>(); finish && !finish->endsLevel()) return;
    // The balance is read from the store at each entry and no copy is kept here, so the payment
    // builds on whatever "P" holds by then.
    Prefs::setInt("P", addCash(Prefs::getInt("P"), amount_));
}

}  // namespace ch
