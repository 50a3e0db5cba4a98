#pragma once
// The particles of a frame, without any graphics API: the emitters that are
// drawn (on objects active in the hierarchy of the frame's scenes) are
// simulated to the frame's game time and packed by kind, one instance list
// per kind, so each kind is one draw however many emitters it has.
#include <array>
#include <vector>

#include "core/Math.h"
#include "core/render/ParticleEmitter.h"
#include "core/render/RenderQuality.h"

namespace ch {

class Object;

// One sprite as the GPU reads it: centre and size, colour, and for rain the
// streak's extent along its fall (xyz, metres); w is unused.
struct ParticleInstance {
    vec4 posSize;
    vec4 color;
    vec4 axis;
};

class ParticlePass {
public:
    void gather(const std::vector<Object*>& roots, const vec3& cameraPosition, double now, QualityTier tier);
    const std::vector<ParticleInstance>& instances(ParticleKind k) const { return kinds_[size_t(k)]; }
    // Kinds with something to draw, and their two triangles a particle.
    int drawCalls() const;
    long triangles() const;
    // The part of each emitter's rate a tier draws.
    static float share(QualityTier tier);

private:
    std::array<std::vector<ParticleInstance>, kParticleKinds> kinds_;
};

// Game time for the frame's particles: the running engine's, 0 without one.
double particleClock();

}  // namespace ch
