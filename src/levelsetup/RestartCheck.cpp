#include "levelsetup/RestartCheck.h"

#include "platform/PrefStore.h"
#include "platform/Registry.h"

namespace ch {

namespace {
template <class T>
void describe(ClassBuilder<T>& c) {
    c.field("levelpannel", &T::levelpannel);
}

const Registration<restartCode> mode1("restartCode", [](auto& c) { describe(c); });
const Registration<RestartCode2> mode2("RestartCode2", [](auto& c) { describe(c); });
}  // namespace

void RestartCheck::created() {
    if (Prefs::getInt(restartKey_) == 1) levelpannel->setActive(true);
}

}  // namespace ch
