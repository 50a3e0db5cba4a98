/*
 * Binds three descriptive fields by name so that a scene can fill them in; no handler or per-frame
 * work goes with them.
 */
#include "game/world/CameraInfo.h"

#include "core/Registry.h"

namespace ch {

namespace {
const Registration<CameraInfo> reg("CameraInfo", [](auto& c) {
    c.field("currentDepthMode", &CameraInfo::currentDepthMode)
        .field("currentRenderPath", &CameraInfo::currentRenderPath)
        .field("currentPostFxCount", &CameraInfo::currentPostFxCount);
});
}  // namespace

}  // namespace ch
