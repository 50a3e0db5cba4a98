/*
 * Simulates small sprites on the CPU for each emitter and keeps a list of the emitters that exist.
 * simulate() either fills the emitter as if it had long been running or advances it in short
 * steps, in which particles age, move, die and are born through spawn(). Randomness comes from a
 * seed held by the emitter, so one emitter's draws do not disturb another's. sizeAt() and
 * alphaAt() derive a particle's look from its age, so neither is stored.
 */
#include "core/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "core/Registry.h"

namespace ch {

namespace {
const Registration<ParticleEmitter> reg("ParticleEmitter", [](auto& c) {
    c.field("kind", &ParticleEmitter::kind)
        .oneOf({"rain", "dust", "splash", "exhaust"})
        .field("rate", &ParticleEmitter::rate)
        .field("lifetime", &ParticleEmitter::lifetime)
        .field("size", &ParticleEmitter::size)
        .field("grow", &ParticleEmitter::grow)
        .color("color", &ParticleEmitter::color)
        .field("area", &ParticleEmitter::area)
        .field("offset", &ParticleEmitter::offset)
        .field("velocity", &ParticleEmitter::velocity)
        .field("spread", &ParticleEmitter::spread)
        .field("gravity", &ParticleEmitter::gravity)
        .field("drag", &ParticleEmitter::drag)
        .field("stretch", &ParticleEmitter::stretch)
        .field("followCamera", &ParticleEmitter::followCamera)
        .field("wrap", &ParticleEmitter::wrap)
        .field("maxParticles", &ParticleEmitter::maxParticles);
});

// Longest step of the integration: a frame that took long is cut up so
// exhaust does not come out in clumps.
constexpr float kMaxStep = 0.1f;

// Brings v into -half..half by whole box widths. With half 5, 7 becomes -3: 12 modulo 10 is 2,
// less 5. The added span covers fmod keeping the sign of a negative value, so -7 becomes 3.
float wrapInto(float v, float half) {
    if (half <= 0.0f) return 0.0f;
    if (v >= -half && v <= half) return v;  // most are inside: no division
    const float span = 2.0f * half;
    v = std::fmod(v + half, span);
    if (v < 0.0f) v += span;
    return v - half;
}
}  // namespace

// A local static is built on first use, so the list exists before the first emitter registers,
// whatever the order of static construction.
static std::vector<ParticleEmitter*>& liveEmitters() {
    static std::vector<ParticleEmitter*> v;
    return v;
}

bool parseParticleKind(const std::string& text, ParticleKind& out) {
    // The order must match ParticleKind, since the index is cast to it.
    static const char* const names[kParticleKinds] = {"rain", "dust", "splash", "exhaust"};
    for (int i = 0; i < kParticleKinds; ++i)
        if (text == names[i]) {
            out = ParticleKind(i);
            return true;
        }
    return false;
}

ParticleEmitter::ParticleEmitter() {
    auto& v = liveEmitters();
    // Emitters made side by side do not fall in step.
    seed_ ^= uint32_t(v.size() + 1) * 0x9E3779B9u;
    // The shifts and xors in random() would turn a zero seed into zero for good.
    if (!seed_) seed_ = 1;
    v.push_back(this);
}

ParticleEmitter::~ParticleEmitter() {
    auto& v = liveEmitters();
    v.erase(std::find(v.begin(), v.end(), this));
}

const std::vector<ParticleEmitter*>& ParticleEmitter::all() { return liveEmitters(); }

ParticleKind ParticleEmitter::parsedKind() const {
    ParticleKind k = ParticleKind::Dust;
    // The result can be ignored: an unknown name leaves Dust in place.
    parseParticleKind(kind, k);
    return k;
}

// Births per second times the longest life spawn() gives, 1.25 lifetimes, plus one. Rate 50 and
// lifetime 2 at full share give 126, well under the default maximum of 2000, which shrinks with
// the share too.
size_t ParticleEmitter::capacity(float share) const {
    const float steady = std::max(0.0f, rate * share) * std::max(0.0f, lifetime) * 1.25f + 1.0f;
    const float cap = float(std::max(0, maxParticles)) * std::clamp(share, 0.0f, 1.0f);
    return size_t(std::min(steady, std::ceil(cap)));
}

float ParticleEmitter::random() {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    // The top 24 bits fit a float exactly, so the result cannot round up to 1.
    return float(seed_ >> 8) * (1.0f / 16777216.0f);
}

float ParticleEmitter::signedRandom() { return random() * 2.0f - 1.0f; }

void ParticleEmitter::spawn(const vec3& centre, float age) {
    Particle p;
    p.pos = centre + offset + vec3(signedRandom(), signedRandom(), signedRandom()) * (area * 0.5f);
    p.vel = velocity + vec3(signedRandom(), signedRandom(), signedRandom()) * spread;
    p.life = std::max(0.01f, lifetime * (0.75f + 0.5f * random()));
    // Stays just short of its life, so a particle is not born already dead.
    p.age = std::min(age, p.life * 0.999f);
    if (p.age > 0.0f) {
        // Where a particle born `age` ago would be by now (drag left out).
        p.pos += p.vel * p.age + vec3(0.0f, -0.5f * gravity * p.age * p.age, 0.0f);
        p.vel.y -= gravity * p.age;
    }
    particles_.push_back(p);
}

void ParticleEmitter::simulate(double now, const vec3& centre, float share) {
    share = std::clamp(share, 0.0f, 1.0f);
    const size_t cap = capacity(share);
    const double dt = now - last_;
    // A negative step means game time went back, and also starts afresh. A step of zero, as in a
    // paused game, goes to the other branch and moves nothing.
    if (!running_ || dt > double(lifetime) || dt < 0.0) {
        // Coming on (or back after longer than a particle lives): as if it had run all along.
        particles_.clear();
        carry_ = 0.0f;
        running_ = true;
        last_ = now;
        const size_t n = std::min(cap, size_t(std::max(0.0f, rate * share * lifetime)));
        // Ages are spread over the whole lifetime, so the first picture shows particles at every
        // stage.
        for (size_t i = 0; i < n; ++i) spawn(centre, random() * lifetime);
    } else {
        last_ = now;
        float left = float(dt);
        while (left > 0.0f) {
            const float step = std::min(left, kMaxStep);
            left -= step;
            // Drag 2 over a step of 0.1 keeps 0.8 of the velocity; the floor at zero stops strong
            // drag from reversing it.
            const float keep = std::max(0.0f, 1.0f - drag * step);
            for (size_t i = 0; i < particles_.size();) {
                Particle& p = particles_[i];
                p.age += step;
                if (p.age >= p.life) {
                    // The last particle fills the gap, so removal is cheap but order is not kept.
                    // The index stays put because the particle moved here has not been advanced
                    // yet.
                    p = particles_.back();
                    particles_.pop_back();
                    continue;
                }
                p.vel.y -= gravity * step;
                p.vel *= keep;
                p.pos += p.vel * step;
                ++i;
            }
            // Fractions of a birth carry over between steps: at 0.8 births a step, the first step
            // makes none and the second makes one, leaving 0.6.
            carry_ += rate * share * step;
            while (carry_ >= 1.0f) {
                carry_ -= 1.0f;
                // A birth is used up even when the emitter is full, so no backlog bursts out
                // later. The random age spreads births within the step.
                if (particles_.size() < cap) spawn(centre, random() * step);
            }
        }
    }
    // Runs after either branch, against the box's present centre, so particles left behind
    // reappear on the far side.
    if (wrap) {
        const vec3 mid = centre + offset, half = area * 0.5f;
        for (Particle& p : particles_)
            p.pos = mid + vec3(wrapInto(p.pos.x - mid.x, half.x), wrapInto(p.pos.y - mid.y, half.y),
                               wrapInto(p.pos.z - mid.z, half.z));
    }
}

float ParticleEmitter::sizeAt(const Particle& p) const {
    const float t = p.age / p.life;
    // Size 0.5 with grow 3 is 1.0 at half life and 1.5 at the end.
    return size * (1.0f + (grow - 1.0f) * t);
}

float ParticleEmitter::alphaAt(const Particle& p) const {
    const float t = p.age / p.life;
    // In over the first tenth, out over the last third: nothing pops.
    return color.a * std::min(1.0f, t * 10.0f) * std::min(1.0f, (1.0f - t) * 3.0f);
}

}  // namespace ch
