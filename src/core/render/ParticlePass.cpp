/*
 * Turns active emitters into flat instance lists, one per particle kind. gather empties and
 * refills the lists, and the counting methods read what the last gather left, so it has to run
 * first in a frame.
 */
#include "core/render/ParticlePass.h"

#include <algorithm>

#include "core/Engine.h"
#include "core/Object.h"

namespace ch {

float ParticlePass::share(QualityTier tier) {
    switch (tier) {
    case QualityTier::Low: return 0.35f;
    case QualityTier::Medium: return 0.6f;
    case QualityTier::High: return 1.0f;
    }
    return 1.0f;
}

void ParticlePass::gather(const std::vector<Object*>& roots, const vec3& cameraPosition, double now,
                          QualityTier tier) {
    for (auto& k : kinds_) k.clear();
    const float part = share(tier);
    for (ParticleEmitter* e : ParticleEmitter::all()) {
        if (!e->isActiveAndEnabled()) continue;
        const Scene* scene = e->object().scene();
        // An emitter counts only if some root shares its scene, so an empty root list draws
        // nothing.
        if (std::none_of(roots.begin(), roots.end(), [&](const Object* r) { return r->scene() == scene; })) continue;
        e->simulate(now, e->followCamera ? cameraPosition : e->object().position(), part);
        ParticleKind kind = ParticleKind::Dust;
        // The kind is parsed after simulate, so an emitter with an unknown kind name still
        // advances but adds no instances.
        if (!parseParticleKind(e->kind, kind)) continue;
        auto& out = kinds_[size_t(kind)];
        const bool streak = kind == ParticleKind::Rain;
        const vec3 rgb(e->color);
        for (const ParticleEmitter::Particle& p : e->particles()) {
            // Rain falling at 10 m/s with a stretch of 0.05 gets a 0.5 m streak.
            const vec3 along = streak ? p.vel * e->stretch : vec3(0.0f);
            out.push_back({vec4(p.pos, e->sizeAt(p)), vec4(rgb, e->alphaAt(p)), vec4(along, 0.0f)});
        }
    }
}

int ParticlePass::drawCalls() const {
    return int(std::count_if(kinds_.begin(), kinds_.end(), [](const auto& k) { return !k.empty(); }));
}

long ParticlePass::triangles() const {
    long n = 0;
    for (const auto& k : kinds_) n += long(k.size()) * 2;
    return n;
}

double particleClock() {
    const Engine* e = Engine::currentOrNull();
    return e ? e->time : 0.0;
}

}  // namespace ch
