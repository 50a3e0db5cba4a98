/*
 * Draws particles as instanced quads whose corners are worked out in the vertex shader, so that
 * one particle costs one instance record and no vertices. create builds the program and one vertex
 * array per particle kind, which share a six-index buffer. draw lets the particle pass gather the
 * frame's instances, sets the uniforms and blending once, then uploads and draws the kinds that
 * have something to show. It relies on the opaque scene's depth being in the bound target already.
 */
#include "backends/gl/GlParticles.h"

#include <cstddef>

#include "backends/gl/GlShaders.h"
#include "core/render/RenderBatcher.h"

namespace ch {

using namespace gl;

namespace {

// The quad's corner comes from the index (0..3), so the only vertex data is
// the instances'.
const char* kVertex = R"(
layout(location = 0) in vec4 iPosSize;
layout(location = 1) in vec4 iColor;
layout(location = 2) in vec4 iAxis;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform vec3 uShade;
uniform bool uStreak;
out vec4 vColor;
out vec2 vCorner;
void main() {
    vec2 c = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0;
    vec3 p = iPosSize.xyz;
    float s = iPosSize.w;
    vec3 world;
    if (uStreak) {
        // A thin quad along the fall, turned edge-on to nothing: its width
        // lies across the line of sight.
        vec3 side = cross(iAxis.xyz, uCamPos - p);
        float l = length(side);
        side = l > 1e-5 ? side / l : uRight;
        world = p + iAxis.xyz * (0.5 * c.y) + side * (0.5 * s * c.x);
    } else {
        world = p + (uRight * c.x + uUp * c.y) * (0.5 * s);
    }
    float f = clamp((length(world - uCamPos) - uFog.x) / max(uFog.y - uFog.x, 0.01), 0.0, 1.0);
    vColor = vec4(mix(iColor.rgb * uShade, uFogColor, f), iColor.a * (1.0 - f * f));
    vCorner = c;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// For a streak, alpha falls from 1 on the centre line to 0 at the sides, and runs from 0.35 at the
// y = -1 end to 1.0 at the y = +1 end. For a puff it is (1 - r2) squared: halfway out r2 is 0.25,
// giving 0.75 * 0.75 = 0.56.
const char* kFragment = R"(
uniform bool uStreak;
in vec4 vColor;
in vec2 vCorner;
layout(location = 0) out vec4 fragColor;
void main() {
    float a;
    if (uStreak) {
        // Soft at the sides, fading toward the tail.
        a = (1.0 - abs(vCorner.x)) * (0.35 + 0.65 * (vCorner.y * 0.5 + 0.5));
    } else {
        // A round puff, densest at the middle.
        float r2 = dot(vCorner, vCorner);
        if (r2 >= 1.0) discard;
        a = 1.0 - r2;
        a *= a;
    }
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

}  // namespace

std::unique_ptr<GlParticles> GlParticles::create(bool gles, const std::string& cacheDir, std::string& error) {
    std::unique_ptr<GlParticles> p(new GlParticles());
    p->program_ = buildCachedProgram(gles, kVertex, kFragment, "particles", cacheDir, error);
    // Returning here destroys p, whose destructor then deletes names that are still 0; GL ignores
    // those.
    if (!p->program_) return nullptr;
    const GLuint g = p->program_;
    p->u_ = {glGetUniformLocation(g, "uViewProj"), glGetUniformLocation(g, "uCamPos"),
             glGetUniformLocation(g, "uRight"),    glGetUniformLocation(g, "uUp"),
             glGetUniformLocation(g, "uFogColor"), glGetUniformLocation(g, "uFog"),
             glGetUniformLocation(g, "uShade"),    glGetUniformLocation(g, "uStreak")};
    // The shader turns index 0 into corner (-1,-1), 1 into (1,-1), 2 into (-1,1) and 3 into (1,1).
    // The two triangles share the edge between 1 and 2.
    const uint32_t quad[6] = {0, 1, 2, 2, 1, 3};
    glGenBuffers(1, &p->corners_);
    for (Stream& s : p->streams_) {
        glGenVertexArrays(1, &s.vao);
        glGenBuffers(1, &s.instances);
        glBindVertexArray(s.vao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, p->corners_);
        // The index data is uploaded once. Later streams still bind the buffer, because a vertex
        // array records its own element buffer.
        if (&s == &p->streams_[0])
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, s.instances);
        const GLsizei stride = sizeof(ParticleInstance);
        // Three vec4s at byte offsets 0, 16 and 32 feed iPosSize, iColor and iAxis, so
        // ParticleInstance must begin with them in that order. The divisor of 1 steps them once
        // per quad; with 0 they would step per corner.
        for (GLuint a = 0; a < 3; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(size_t(a) * sizeof(vec4)));
            glVertexAttribDivisor(a, 1);
        }
    }
    glBindVertexArray(0);
    return p;
}

GlParticles::~GlParticles() {
    for (Stream& s : streams_) {
        glDeleteVertexArrays(1, &s.vao);
        glDeleteBuffers(1, &s.instances);
    }
    glDeleteBuffers(1, &corners_);
    glDeleteProgram(program_);
}

// Leaves blending off and depth writes on, but culling stays off, so a caller that needs culling
// must turn it on again.
void GlParticles::draw(const std::vector<Object*>& roots, const FrameLook& look, QualityTier tier, double now,
                       int& drawCalls, long& triangles) {
    pass_.gather(roots, look.cameraPosition, now, tier);
    // Nothing to show: GL state and the counts stay as they were.
    if (!pass_.drawCalls()) return;
    glUseProgram(program_);
    glUniformMatrix4fv(u_.viewProj, 1, GL_FALSE, &look.viewProjection[0][0]);
    glUniform3f(u_.camPos, look.cameraPosition.x, look.cameraPosition.y, look.cameraPosition.z);
    // The view's rows are the camera's right and up in world space.
    const vec3 right(look.view[0][0], look.view[1][0], look.view[2][0]);
    const vec3 up(look.view[0][1], look.view[1][1], look.view[2][1]);
    glUniform3f(u_.right, right.x, right.y, right.z);
    glUniform3f(u_.up, up.x, up.y, up.z);
    glUniform3f(u_.fogColor, look.fogColor.r, look.fogColor.g, look.fogColor.b);
    glUniform2f(u_.fog, look.fogStart, look.fogEnd);
    // Lit as a face turned half to the sun: dimmer when the weather dims the light.
    const vec3 shade = glm::min(look.ambient + look.sunColor * 0.55f, vec3(1.2f));
    glUniform3f(u_.shade, shade.r, shade.g, shade.b);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Particles test depth but do not write it, or a near puff's faint rim would cut holes in
    // those drawn after it.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (int k = 0; k < kParticleKinds; ++k) {
        const auto& list = pass_.instances(ParticleKind(k));
        if (list.empty()) continue;
        Stream& s = streams_[size_t(k)];
        glBindVertexArray(s.vao);
        glBindBuffer(GL_ARRAY_BUFFER, s.instances);
        const GLsizeiptr bytes = GLsizeiptr(list.size() * sizeof(ParticleInstance));
        // Grows with slack and does not shrink: 100 particles give room for 100 + 50 + 64 = 214.
        if (list.size() > s.capacity) s.capacity = list.size() + list.size() / 2 + 64;
        // A fresh store each frame, so the driver need not wait for last frame's draw.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(s.capacity * sizeof(ParticleInstance)), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, list.data());
        glUniform1i(u_.streak, ParticleKind(k) == ParticleKind::Rain);
        glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr, GLsizei(list.size()));
        ++drawCalls;
        // Two triangles to a quad.
        triangles += long(list.size()) * 2;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

}  // namespace ch
