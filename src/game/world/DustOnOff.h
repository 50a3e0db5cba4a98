#pragma once
// A stretch of road that raises dust: the three effect objects run while
// the truck drives through the volume and stop when it leaves. WaterScript
// takes the same steps on its own three.
#include "game/Layer.h"

#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"

namespace ch {

class DustOnOff : public Component {
public:
    Ref<Object> Dust, Dust2, Dust3;

    void triggerEnter(const std::string& otherTag) override;
    void triggerLeave(const std::string& otherTag) override;

private:
    void show(bool on);
};

}  // namespace ch
