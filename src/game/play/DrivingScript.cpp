/*
 * Both handlers write the state of all four objects outright instead of flipping it, so pressing
 * the same button twice leaves the panel as one press did.
 */
#include "game/play/DrivingScript.h"

#include "core/Object.h"
#include "core/Registry.h"
#include "core/ui/UIImage.h"

namespace ch {

namespace {
const Registration<DrivingScript> reg("DrivingScript", [](auto& c) {
    c.field("Gas", &DrivingScript::Gas)
        .field("Brake", &DrivingScript::Brake)
        .field("RB", &DrivingScript::RB)
        .field("FB", &DrivingScript::FB)
        .handler("ReverseButton", &DrivingScript::ReverseButton)
        .handler("ForwardButton", &DrivingScript::ForwardButton);
});

// Throws MissingReference when the object carries no image. The handler then stops there, with the
// steps above the throw already done and the rest left as they were.
UIImage& imageOf(const Ref<Object>& o) {
    UIImage* image = o->get<UIImage>();
    if (!image) throw MissingReference();
    return *image;
}
}  // namespace

void DrivingScript::ReverseButton() {
    RB->setActive(false);
    FB->setActive(true);
    Gas->setActive(false);
    imageOf(Gas).setEnabled(false);
    Brake->setActive(true);
    imageOf(Brake).setEnabled(true);
}

void DrivingScript::ForwardButton() {
    RB->setActive(true);
    FB->setActive(false);
    Gas->setActive(true);
    imageOf(Gas).setEnabled(true);
    Brake->setActive(false);
    imageOf(Brake).setEnabled(false);
}

}  // namespace ch
