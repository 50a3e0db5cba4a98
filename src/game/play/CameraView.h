#pragma once
// The HUD's camera button: each press moves the follow camera on to the next
// view (chase, close behind, high above) and the label names the view in
// force. The view lives with the follow camera, process-wide, so it holds
// whatever framing the truck activation sets each frame and stays through a
// restart.
#include "game/Layer.h"

#include "core/Component.h"
#include "core/Ref.h"

namespace ch {

class UIText;

class CameraView : public Component {
public:
    Ref<UIText> Label;

    void NextView();
    void onEnable() override;
    void update() override;
};

}  // namespace ch
