#pragma once
// The depot guard salutes the truck once: entering his volume switches the
// volume off (so no later entry is heard) and plays his "Salute" state.
#include "game/Layer.h"

#include <string>

#include "core/Component.h"

namespace ch {

class GaurdControl : public Component {
public:
    void triggerEnter(const std::string& otherTag) override;
};

}  // namespace ch
