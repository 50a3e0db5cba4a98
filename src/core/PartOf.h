#pragma once
// The component of kind Part on a referenced object. An object without one
// counts as a missing reference, as an empty reference does: the handler
// ends at that step.
#include "core/Object.h"
#include "core/Ref.h"

namespace ch {

template <class Part>
Part& partOf(const Ref<Object>& o) {
    Part* p = o->get<Part>();
    if (!p) throw MissingReference();
    return *p;
}

}  // namespace ch
