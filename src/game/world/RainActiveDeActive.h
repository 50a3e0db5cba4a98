#pragma once
// A rain zone: the lake and the three rain objects are on while the truck is
// inside the volume and off once it has left.
#include "game/Layer.h"

#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"

namespace ch {

class RainActiveDeActive : public Component {
public:
    Ref<Object> Rain1, Rain2, Rain3, WaterLake;

    void triggerEnter(const std::string& otherTag) override;
    void triggerLeave(const std::string& otherTag) override;

private:
    void show(bool on);
};

}  // namespace ch
