#include "play/CameraCut.h"

#include "platform/Object.h"
#include "platform/Registry.h"
#include "platform/Time.h"
#include "platform/render/Camera.h"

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
