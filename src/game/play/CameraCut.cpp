#include "game/play/CameraCut.h"

#include "core/Object.h"
#include "core/Registry.h"
#include "core/Time.h"
#include "core/render/Camera.h"

namespace ch {

namespace {
const Registration<CameraCut> reg("CameraCut", [](auto& c) {
    c.field("after", &CameraCut::after).field("depth", &CameraCut::depth);
});
}  // namespace

// Each time the object comes on the shot starts again from the camera's own depth.
void CameraCut::onEnable() {
    Camera* camera = object().get<Camera>();
    if (!camera) return;
    if (cut_) camera->depth = startDepth_;
    startDepth_ = camera->depth;
    shown_ = 0;
    cut_ = false;
}

void CameraCut::update() {
    if (cut_) return;
    shown_ += Time::deltaTime();
    if (shown_ < after) return;
    if (Camera* camera = object().get<Camera>()) {
        camera->depth = depth;
        cut_ = true;
    }
}

}  // namespace ch
