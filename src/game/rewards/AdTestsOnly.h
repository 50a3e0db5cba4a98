#pragma once
// An object for checking the advertising, not for players (the settings' AD
// TESTS button): it switches itself off when it first comes on, unless the
// game runs as a developer build or with --ad-tests.
#include "game/Layer.h"

#include "core/Component.h"

namespace ch {

class AdTestsOnly : public Component {
public:
    void created() override;
};

}  // namespace ch
