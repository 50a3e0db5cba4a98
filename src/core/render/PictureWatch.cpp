#include "core/render/PictureWatch.h"

#include <cstring>
#include <typeinfo>

#include "core/Object.h"
#include "core/render/Camera.h"
#include "core/render/Light.h"
#include "core/render/MeshRenderer.h"
#include "core/render/ParticlePass.h"
#include "core/render/Road.h"
#include "core/render/RoadJunction.h"
#include "core/render/SceneLook.h"
#include "core/render/Terrain.h"
#include "core/render/WeatherLook.h"

namespace ch {

namespace {

// Quads are compared byte for byte: no padding may hide inside.
static_assert(sizeof(UIQuad) == 20 * sizeof(float), "UIQuad must stay tightly packed");

// FNV-1a over raw bytes, eight at a time (a level hashes thousands of
// matrices a frame): cheap, and a collision only costs one skipped frame
// until the keep-alive redraw.
void mix(uint64_t& h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        h = (h ^ word) * 1099511628211ull;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
}

bool drawn(const Component& c) {
    const std::type_info& t = typeid(c);
    return t == typeid(MeshRenderer) || t == typeid(Terrain) || t == typeid(Road) || t == typeid(RoadJunction) ||
           t == typeid(Camera) ||
           t == typeid(Light) || t == typeid(SceneLook) || t == typeid(ParticleEmitter);
}

void hashObject(uint64_t& h, const Object& o) {
    if (!o.activeInHierarchy()) return;
    bool any = false;
    for (const auto& c : o.components()) {
        if (!c->enabled() || !drawn(*c)) continue;
        const Component* raw = c.get();
        mix(h, &raw, sizeof raw);  // which parts are on, and in what order
        if (const auto* t = dynamic_cast<const Terrain*>(raw)) {
            const uint64_t r = t->revision();
            mix(h, &r, sizeof r);
        } else if (const auto* road = dynamic_cast<const Road*>(raw)) {
            const uint64_t r = road->revision();
            mix(h, &r, sizeof r);
        } else if (const auto* junction = dynamic_cast<const RoadJunction*>(raw)) {
            const uint64_t r = junction->revision();
            mix(h, &r, sizeof r);
        } else if (const auto* m = dynamic_cast<const MeshRenderer*>(raw)) {
            mix(h, &m->color, sizeof m->color);
        } else if (typeid(*raw) == typeid(ParticleEmitter)) {
            const double now = particleClock();  // particles move while game time runs
            mix(h, &now, sizeof now);
        }
        any = true;
    }
    if (any) mix(h, &o.worldMatrix(), sizeof(mat4));
    for (const auto& child : o.children()) hashObject(h, *child);
}

bool sameQuads(const std::vector<UIQuad>& a, const std::vector<UIQuad>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(UIQuad)) == 0);
}

}  // namespace

uint64_t PictureWatch::sceneHash(const std::vector<Object*>& roots) {
    uint64_t h = 14695981039346656037ull;
    for (const Object* r : roots) hashObject(h, *r);
    // Weather fading in or out changes the picture with nothing moving.
    if (!roots.empty()) {
        const float w = WeatherLook::totalWeight(roots.front()->scene(), particleClock());
        mix(h, &w, sizeof w);
    }
    return h;
}

bool PictureWatch::changed(const std::vector<Object*>& roots, const UIDrawList& ui, const UIDrawList& overlays,
                           glm::ivec2 size) {
    const uint64_t scene = sceneHash(roots);
    const bool same = primed_ && scene == scene_ && size == size_ && sameQuads(ui.quads, ui_) &&
                      sameQuads(overlays.quads, overlays_);
    if (same) return false;
    primed_ = true;
    scene_ = scene;
    size_ = size;
    ui_ = ui.quads;
    overlays_ = overlays.quads;
    return true;
}

}  // namespace ch
