#include "levelsetup/LockOverlay.h"

#include "platform/PrefStore.h"
#include "platform/Registry.h"

namespace ch {

namespace {
template <class T>
void describe(ClassBuilder<T>& c) {
    c.field("Lock2", &T::Lock2)
        .field("Lock3", &T::Lock3)
        .field("Lock4", &T::Lock4)
        .field("Lock5", &T::Lock5)
        .field("Lock6", &T::Lock6)
        .field("Lock7", &T::Lock7)
        .field("Lock8", &T::Lock8)
        .field("Lock9", &T::Lock9)
        .field("Lock10", &T::Lock10);
}

const Registration<lockScript> mode1("lockScript", [](auto& c) { describe(c); });
const Registration<lockScript2> mode2("lockScript2", [](auto& c) { describe(c); });
}  // namespace

void LockOverlay::update() {
    const Ref<Object>* locks[9] = {&Lock2, &Lock3, &Lock4, &Lock5, &Lock6, &Lock7, &Lock8, &Lock9, &Lock10};
    for (size_t i = 0; i < keys_.size(); ++i)
        if (Prefs::getInt(keys_[i]) == 1) (*locks[i])->setActive(false);
}

}  // namespace ch
