#pragma once
// Rain, dust, splashes and exhaust: many small sprites born in a box around
// the object (or around the camera that draws the frame) and thrown with a
// velocity. The emitter is simulated only when a picture is drawn, in game
// time, so a paused game holds every drop where it is and a headless run
// spends nothing on it. All emitters of a kind are drawn together.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Component.h"

namespace ch {

enum class ParticleKind : uint8_t { Rain, Dust, Splash, Exhaust };
constexpr int kParticleKinds = 4;
// "rain", "dust", "splash" or "exhaust"; false for anything else.
bool parseParticleKind(const std::string& text, ParticleKind& out);

class ParticleEmitter : public Component {
public:
    ParticleEmitter();
    ~ParticleEmitter() override;
    // Every emitter that exists, in the order they were made (the frame's
    // particle pass picks the drawn ones from it instead of walking the tree).
    static const std::vector<ParticleEmitter*>& all();

    std::string kind = "dust";
    float rate = 50.0f;          // particles born per second
    float lifetime = 2.0f;       // seconds
    float size = 0.5f;           // sprite side, or a rain streak's width, in metres
    float grow = 1.0f;           // size at the end of life, times `size`
    vec4 color{1.0f};            // alpha fades in and out over the life
    vec3 area{1.0f};             // box the particles are born in (full extents)
    vec3 offset{0.0f};           // of the box from its centre, in world axes
    vec3 velocity{0.0f};         // metres per second, world axes
    vec3 spread{0.0f};           // random +- added to the velocity, per axis
    float gravity = 0.0f;        // metres per second squared downwards (negative rises)
    float drag = 0.0f;           // share of the velocity lost per second
    float stretch = 0.04f;       // rain: streak length is the speed times this
    bool followCamera = false;   // born around the drawing camera instead of the object
    bool wrap = false;           // kept inside the box as its centre moves (rain round the camera)
    int maxParticles = 2000;

    struct Particle {
        vec3 pos, vel;
        float age, life;
    };

    // Advances to game time `now` with the box centred on `centre`. `share`
    // (0..1) is the quality tier's part of the rate. The first call, and the
    // first after a gap of more than a lifetime, starts the emitter as if it
    // had been running (rain is already falling when it comes on).
    void simulate(double now, const vec3& centre, float share);
    const std::vector<Particle>& particles() const { return particles_; }
    ParticleKind parsedKind() const;
    // Most particles the emitter holds at `share`.
    size_t capacity(float share) const;
    // Size and alpha of a particle at its age.
    float sizeAt(const Particle& p) const;
    float alphaAt(const Particle& p) const;

private:
    void spawn(const vec3& centre, float age);
    float random();       // [0, 1)
    float signedRandom(); // [-1, 1)

    std::vector<Particle> particles_;
    double last_ = 0.0;
    bool running_ = false;
    float carry_ = 0.0f;
    uint32_t seed_ = 0x2545F491u;
};

}  // namespace ch
