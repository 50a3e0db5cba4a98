/*
 * Registers clipRadius alone; the strokes themselves are filled in by code.
 */
#include "core/ui/UIStrokes.h"

#include "core/Registry.h"

namespace ch {

namespace {
const Registration<UIStrokes> reg("UIStrokes", [](auto& c) { c.field("clipRadius", &UIStrokes::clipRadius); });
}  // namespace

}  // namespace ch
