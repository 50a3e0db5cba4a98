/*
 * Registers BackButton under its name, with no fields to set.
 */
#include "core/ui/BackButton.h"

#include "core/Registry.h"

namespace ch {

namespace {
const Registration<BackButton> reg("BackButton", [](auto&) {});
}  // namespace

}  // namespace ch
