#pragma once
#include "game/Layer.h"

#include <string>

#include "core/Component.h"

namespace ch {

// Three cross-promotion buttons, each opening another of our games' store pages.
class AdsLink : public Component {
public:
    // Store pages, set in the scene.
    std::string firstAddress;
    std::string secondAddress;
    std::string thirdAddress;

    void Promo_First();
    void Promo_Second();
    void Promo_Third();
};

}  // namespace ch
