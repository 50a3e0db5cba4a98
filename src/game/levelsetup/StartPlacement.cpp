/*
 * Moves the three trucks to the start held by the registered subclass. The coordinates come from
 * each subclass's constructor, so the registered fields are only the truck references, and the
 * shared start does the same work for every level.
 */
#include "game/levelsetup/StartPlacement.h"

#include "core/Registry.h"

namespace ch {

namespace {
template <class T>
void describe(ClassBuilder<T>& c) {
    c.field("OilTanker1", &T::OilTanker1).field("OilTanker2", &T::OilTanker2).field("OilTanker3", &T::OilTanker3);
}

const Registration<Level1OilTruckPositions> level1("Level1OilTruckPositions", [](auto& c) { describe(c); });
const Registration<Level2OilTankerPosition> level2("Level2OilTankerPosition", [](auto& c) { describe(c); });
const Registration<Level3OilTankerPosition> level3("Level3OilTankerPosition", [](auto& c) { describe(c); });
const Registration<Level4OilTankerPosition> level4("Level4OilTankerPosition", [](auto& c) { describe(c); });
const Registration<Level5OilTankerPosition> level5("Level5OilTankerPosition", [](auto& c) { describe(c); });
const Registration<Level6OilTankerPosition> level6("Level6OilTankerPosition", [](auto& c) { describe(c); });
const Registration<Level7OilTankerPosition> level7("Level7OilTankerPosition", [](auto& c) { describe(c); });
const Registration<Level8OilTankerPosition> level8("Level8OilTankerPosition", [](auto& c) { describe(c); });
const Registration<Level9OilTankerPosition> level9("Level9OilTankerPosition", [](auto& c) { describe(c); });
const Registration<Level10OilTankerPosition> level10("Level10OilTankerPosition", [](auto& c) { describe(c); });
}  // namespace

void StartPlacement::start() {
    // The position is in world space but the angles are relative to the parent, so turning a
    // truck's parent would also turn its heading. In level 2 all three trucks get (5802.97,
    // 1426.74, 1859.6) and a yaw of -90.
    OilTanker1->setPosition(truck1_);
    OilTanker1->setLocalEulerAngles(heading_);
    OilTanker2->setPosition(truck2_);
    OilTanker2->setLocalEulerAngles(heading_);
    OilTanker3->setPosition(truck3_);
    OilTanker3->setLocalEulerAngles(heading_);
    // Marking comes last, when position and heading are both written.
    for (Object* t : {OilTanker1.get(), OilTanker2.get(), OilTanker3.get()})
        if (t) t->markPlaced();
}

}  // namespace ch
