#pragma once
// Draws a frame's particles after the opaque scene: one instanced draw of
// camera-facing quads per kind (rain as streaks along their fall), blended,
// tested against the scene's depth but not writing it, fogged as the scene.
#include "backends/gl/Layer.h"

#include <array>
#include <memory>
#include <string>

#include "backends/gl/GlApi.h"
#include "core/render/ParticlePass.h"

namespace ch {

struct FrameLook;

class GlParticles {
public:
    ~GlParticles();
    // nullptr with the driver's reason when the program cannot be built.
    static std::unique_ptr<GlParticles> create(bool gles, const std::string& cacheDir, std::string& error);
    // Simulates and draws; adds what it drew to the counts.
    void draw(const std::vector<Object*>& roots, const FrameLook& look, QualityTier tier, double now,
              int& drawCalls, long& triangles);
    const ParticlePass& pass() const { return pass_; }

private:
    GlParticles() = default;
    struct Stream {
        GLuint vao = 0, instances = 0;
        size_t capacity = 0;
    };
    GLuint program_ = 0, corners_ = 0;
    struct {
        GLint viewProj, camPos, right, up, fogColor, fog, shade, streak;
    } u_{};
    std::array<Stream, kParticleKinds> streams_{};
    ParticlePass pass_;
};

}  // namespace ch
