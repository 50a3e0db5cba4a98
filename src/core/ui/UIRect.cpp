/*
 * Registers the rect's layout fields by name; the arithmetic that uses them is in UISystem.cpp, in
 * layout() and screenRect().
 */
#include "core/ui/UIRect.h"

#include "core/Registry.h"

namespace ch {

namespace {
const Registration<UIRect> reg("UIRect", [](auto& c) {
    c.field("anchorMin", &UIRect::anchorMin)
        .field("anchorMax", &UIRect::anchorMax)
        .field("pivot", &UIRect::pivot)
        .field("position", &UIRect::position)
        .field("size", &UIRect::size)
        .field("rotation", &UIRect::rotation);
});
}  // namespace

}  // namespace ch
