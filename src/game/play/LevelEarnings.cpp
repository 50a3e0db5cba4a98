#include "game/play/LevelEarnings.h"

#include <string>

#include "core/PrefStore.h"
#include "core/Registry.h"
#include "core/ui/UIText.h"

namespace ch {

namespace {
const Registration<LevelEarnings> reg("LevelEarnings", [](auto& c) {
    c.field("Reward", &LevelEarnings::Reward).field("Cash", &LevelEarnings::Cash);
});

// Thousands apart with commas, a minus (or a plus when asked) in front:
// 12345 -> "12,345".
std::string grouped(int64_t n, bool plus = false) {
    const std::string digits = std::to_string(n < 0 ? -n : n);
    std::string out;
    if (n < 0 || plus) out += n < 0 ? '-' : '+';
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}
}  // namespace

// The object carrying it is on from the scene's start, before any finish pays.
void LevelEarnings::created() { atStart_ = Prefs::getInt("P"); }

void LevelEarnings::update() {
    const int64_t now = Prefs::getInt("P");
    const int64_t earned = now - atStart_;
    if (UIText* r = Reward.get()) r->text = grouped(earned, earned >= 0);
    if (UIText* c = Cash.get()) c->text = grouped(now);
}

}  // namespace ch
