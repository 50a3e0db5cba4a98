#pragma once
#include "game/Layer.h"

#include "core/Component.h"
#include "core/Ref.h"

namespace ch {

class UIText;

// The garage's cash display: shows the balance "P", read again every frame.
class TScoreScript : public Component {
public:
    Ref<UIText> GFullScore;

    void onEnable() override;
    void update() override;
};

}  // namespace ch
