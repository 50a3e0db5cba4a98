/*
 * Switches the instruction panel on from start; nothing here switches it off.
 */
#include "game/levelsetup/T1.h"

#include "core/Registry.h"

namespace ch {

static const Registration<T1> reg("T1", [](auto& c) { c.field("InstructionPannel", &T1::InstructionPannel); });

void T1::start() { InstructionPannel->setActive(true); }

}  // namespace ch
