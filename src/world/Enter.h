#pragma once
// Where a car should appear: the truck entering this volume switches the car
// on. An Exit volume further on, naming the same car, takes it away again.
#include <string>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

namespace ch {

class Enter : public Component {
public:
    Ref<Object> Car;

    void triggerEnter(const std::string& otherTag) override;
};

}  // namespace ch
