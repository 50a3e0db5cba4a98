#pragma once
// Where a car should go: the truck entering this volume switches the car off.
// An Enter volume naming the same car brings it back.
#include "game/Layer.h"

#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"

namespace ch {

class Exit : public Component {
public:
    Ref<Object> Car;

    void triggerEnter(const std::string& otherTag) override;
};

}  // namespace ch
