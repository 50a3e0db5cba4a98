#include "game/world/MovingTextures.h"

#include "core/Object.h"
#include "core/Registry.h"
#include "core/Time.h"
#include "core/render/MeshRenderer.h"

namespace ch {

namespace {
const Registration<MovingTextures> reg("MovingTextures",
                                       [](auto& c) { c.field("speed", &MovingTextures::speed); });
}  // namespace

// The renderer's own material: objects sharing the look do not scroll along.
void MovingTextures::update() {
    MeshRenderer* renderer = object().get<MeshRenderer>();
    if (!renderer) throw MissingReference();
    const float x = float(Time::time() * double(speed));
    renderer->setTextureOffset("_MainTex", vec2(x, 0.0f));
}

}  // namespace ch
