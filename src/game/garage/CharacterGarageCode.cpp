#include "game/garage/CharacterGarageCode.h"

#include "core/AdService.h"
#include "core/Registry.h"
#include "core/SceneManager.h"
#include "core/anim/Animation.h"
#include "core/audio/AudioSource.h"

namespace ch {

static const Registration<CharacterGarageCode> reg("CharacterGarageCode", [](auto& c) {
    c.field("Click", &CharacterGarageCode::Click)
        .field("S1", &CharacterGarageCode::S1)
        .field("S2", &CharacterGarageCode::S2)
        .field("S3", &CharacterGarageCode::S3)
        .field("P1", &CharacterGarageCode::P1)
        .field("P2", &CharacterGarageCode::P2)
        .field("P3", &CharacterGarageCode::P3)
        .field("R1", &CharacterGarageCode::R1)
        .field("R2", &CharacterGarageCode::R2)
        .field("R3", &CharacterGarageCode::R3)
        .field("L1", &CharacterGarageCode::L1)
        .field("L2", &CharacterGarageCode::L2)
        .field("L3", &CharacterGarageCode::L3)
        .field("Car1", &CharacterGarageCode::Car1)
        .field("Car2", &CharacterGarageCode::Car2)
        .field("Car3", &CharacterGarageCode::Car3)
        .handler("Back", &CharacterGarageCode::Back)
        .handler("CashButton", &CharacterGarageCode::CashButton)
        .handler("Right1", &CharacterGarageCode::Right1)
        .handler("Right2", &CharacterGarageCode::Right2)
        .handler("Right3", &CharacterGarageCode::Right3)
        .handler("Left1", &CharacterGarageCode::Left1)
        .handler("Left2", &CharacterGarageCode::Left2)
        .handler("Left3", &CharacterGarageCode::Left3)
        .loadsScene("MainMenu");
});

namespace {
// A truck without its sound or its clips is a missing reference: the handler ends.
AudioSource& sound(const Ref<Object>& car) {
    auto* s = car->get<AudioSource>();
    if (!s) throw MissingReference();
    return *s;
}
Animation& clips(const Ref<Object>& car) {
    auto* a = car->get<Animation>();
    if (!a) throw MissingReference();
    return *a;
}
}  // namespace

// Truck 1 drives in, and no truck is heard until the first arrow press.
void CharacterGarageCode::start() {
    sound(Car1).setEnabled(false);
    sound(Car2).setEnabled(false);
    sound(Car3).setEnabled(false);
    clips(Car1).play("TruckCome");
}

// The banner calls after the load still count: the service outlives the scene.
void CharacterGarageCode::Back() {
    playOneShot(Click);
    SceneManager::load("MainMenu");
    AdService::current().showBanner(BannerSlot::TopRight);
    AdService::current().showBanner(BannerSlot::TopLeft);
}

void CharacterGarageCode::CashButton() { playOneShot(Click); }

// Each arrow knows the truck in front from which arrow is showing, so the
// carousel keeps no index. Every arrow sets all three S, P and audio sources
// the same way for the truck that comes to the front; only its R and L
// switches differ. The leaving truck stays on and drives out.
void CharacterGarageCode::showFront(int k) {
    S1->setActive(k == 1);
    S2->setActive(k == 2);
    S3->setActive(k == 3);
    P1->setActive(k == 1);
    P2->setActive(k == 2);
    P3->setActive(k == 3);
}

void CharacterGarageCode::hearFront(int k) {
    sound(Car1).setEnabled(k == 1);
    sound(Car2).setEnabled(k == 2);
    sound(Car3).setEnabled(k == 3);
}

// The arriving truck is switched on before it plays "TruckCome".
void CharacterGarageCode::drive(const Ref<Object>& arriving, const Ref<Object>& leaving) {
    arriving->setActive(true);
    clips(arriving).play("TruckCome");
    clips(leaving).play("TruckGo");
}

void CharacterGarageCode::Right1() {
    playOneShot(Click);
    showFront(2);
    R1->setActive(false);
    R2->setActive(true);
    L1->setActive(false);
    L2->setActive(true);
    hearFront(2);
    drive(Car2, Car1);
}

void CharacterGarageCode::Right2() {
    playOneShot(Click);
    showFront(3);
    R2->setActive(false);
    R3->setActive(true);
    L2->setActive(false);
    L3->setActive(true);
    hearFront(3);
    drive(Car3, Car2);
}

void CharacterGarageCode::Right3() {
    playOneShot(Click);
    showFront(1);
    R3->setActive(false);
    R1->setActive(true);
    L3->setActive(false);
    L1->setActive(true);
    hearFront(1);
    drive(Car1, Car3);
}

void CharacterGarageCode::Left1() {
    playOneShot(Click);
    showFront(3);
    R1->setActive(false);
    R2->setActive(false);
    R3->setActive(true);
    L1->setActive(false);
    L3->setActive(true);
    hearFront(3);
    drive(Car3, Car1);
}

void CharacterGarageCode::Left2() {
    playOneShot(Click);
    showFront(1);
    R2->setActive(false);
    R1->setActive(true);
    L2->setActive(false);
    L1->setActive(true);
    hearFront(1);
    drive(Car1, Car2);
}

void CharacterGarageCode::Left3() {
    playOneShot(Click);
    showFront(2);
    R3->setActive(false);
    R2->setActive(true);
    L3->setActive(false);
    L2->setActive(true);
    hearFront(2);
    drive(Car2, Car3);
}

}  // namespace ch
