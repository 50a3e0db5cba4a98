#include "game/play/CameraView.h"

#include "core/Registry.h"
#include "core/ui/UIText.h"
#include "core/vehicle/ChaseCamera.h"

namespace ch {

namespace {
const Registration<CameraView> reg("CameraView", [](auto& c) {
    c.field("Label", &CameraView::Label).handler("NextView", &CameraView::NextView);
});

constexpr const char* kNames[ChaseCamera::kViews] = {"CHASE", "CLOSE", "HIGH"};

int viewNow() {
    const int v = ChaseCamera::view;
    return v >= 0 && v < ChaseCamera::kViews ? v : 0;
}
}  // namespace

void CameraView::NextView() { ChaseCamera::view = (viewNow() + 1) % ChaseCamera::kViews; }

// Named as it comes on, not a frame later: the view outlives the scene.
void CameraView::onEnable() { update(); }

void CameraView::update() { Label->text = kNames[viewNow()]; }

}  // namespace ch
