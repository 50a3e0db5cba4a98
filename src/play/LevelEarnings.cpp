#include "play/LevelEarnings.h"

#include <string>

#include "platform/PrefStore.h"
#include "platform/Registry.h"
#include "platform/ui/UIText.h"

namespace ch {

namespace {
const Registration<LevelEarnings> reg("LevelEarnings", [](auto& c) {
    c.field("Reward", &LevelEarnings::Reward).field("Cash", &LevelEarnings::Cash);
});

// Thousands apart with commas, a minus in front: 12345 -> "12,345".
std::string grouped(int64_t n) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(size_t(i), ",");
    return (n < 0 ? "-" : "") + digits;
}
}  // namespace

// The object carrying it is on from the scene's start, before any finish pays.
void LevelEarnings::created() { atStart_ = Prefs::getInt("P"); }

void LevelEarnings::update() {
    const int64_t now = Prefs::getInt("P");
    const int64_t earned = now - atStart_;
    if (UIText* r = Reward.get()) r->text = (earned >= 0 ? "+" : "") + grouped(earned);
    if (UIText* c = Cash.get()) c->text = grouped(now);
}

}  // namespace ch
