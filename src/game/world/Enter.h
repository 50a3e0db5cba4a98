#pragma once
// Where a car should appear: the truck entering this volume switches the car
// on. An Exit volume further on, naming the same car, takes it away again.
#include "game/Layer.h"

#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"

namespace ch {

class Enter : public Component {
public:
    Ref<Object> Car;

    void triggerEnter(const std::string& otherTag) override;
};

}  // namespace ch
