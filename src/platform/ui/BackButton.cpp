#include "platform/ui/BackButton.h"

#include "platform/Registry.h"

namespace ch {

namespace {
const Registration<BackButton> reg("BackButton", [](auto&) {});
}  // namespace

}  // namespace ch
