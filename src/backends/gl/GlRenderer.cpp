/*
 * Draws whole frames with GL: it mirrors the batcher's geometry and instance picks into buffers,
 * then draws shadows, opaque meshes, sky, transparent meshes, particles and UI. render is the way
 * in: ensureTargets fits the size-bound targets, drawFrame draws, and resolve brings multisampled
 * results to the window. The GL names live in Impl, where 0 means not made, and serials and
 * versions there tell what must be uploaded again. Setup needs loaded entry points and builds just
 * the UI's program; the scene's follow later. screenshot runs drawFrame again into a target of its
 * own.
 */
#include "backends/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "backends/gl/GlApi.h"
#include "backends/gl/GlParticles.h"
#include "backends/gl/GlShaders.h"
#include "backends/gl/ProgramBinaryFile.h"
#include "backends/stb/PngFile.h"
#include "core/ui/TextureCache.h"

namespace ch {

using namespace gl;

namespace {

// 32 bytes, not 48: normals as normalised shorts, colours as bytes (a
// software rasteriser keeps every buffer in our process's memory).
struct Vertex {
    float pos[3];
    // Three shorts would end at byte 18, off the 4-byte grid the floats need, so the fourth is
    // padding. The sizes add up to 12 + 8 + 8 + 4 = 32 bytes, and syncStream gives GL the offsets.
    int16_t normal[4];
    float uv[2];
    uint8_t color[4];
};

// GL reads the short back divided by 32767, so 0.5 is stored as 16384 and returns as 0.50002. The
// clamp matters: 1.2 without it would not fit the short and could come out negative.
int16_t packNormal(float v) { return int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }
// 0.5 becomes 128, and a colour above 1 is cut to 255 where the cast would otherwise wrap it.
uint8_t packColor(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// The four corners of a quad carry the same rect, clip and colour, so these reach the fragments
// unchanged by interpolation. local differs by corner: it is the distance in pixels from the
// quad's centre before turning. rect holds half the width, half the height and the corner radius.
struct UiVertex {
    float pos[2];
    float uv[2];
    float color[4];
    float local[2];
    float rect[3];
    float clip[4];  // window pixels: min x, min y, max x, max y; empty: none
    float clipRadius;
};

}  // namespace

// The GL copy of one batcher geometry, at the same index. serial says which state of the source
// the buffers hold. An indexCount of 0 means there is nothing to draw, and both draw loops skip
// it.
struct GpuGeometry {
    GLuint vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    GLenum indexType = GL_UNSIGNED_INT;
    uint64_t serial = 0;
};

// One instance stream bound to a geometry: the frame's picks, compacted.
struct GpuStream {
    GLuint vao = 0, instances = 0;
    // Both are in instances, not bytes: capacity is what the buffer has room for, count what the
    // last upload put there and what the draws use.
    size_t capacity = 0, count = 0;
    // The geometry the vertex array was last wired to. A different serial means its pointers may
    // name other buffers.
    uint64_t geometrySerial = 0;
};

// The camera and the sun pick different instances of the same group, so each has its own compacted
// buffer.
struct GpuGroup {
    GpuStream view, shadow;
};

namespace {


// Indexed by the texture cache's handle; version is compared with the cache's to decide on a new
// upload.
struct GpuTexture {
    GLuint tex = 0;
    uint64_t version = 0;
    bool pixelExact = false;
};

// A run of neighbouring quads with the same texture. Quads with one texture but others between
// them are not merged, as that would change what covers what.
struct UiBatch {
    uint32_t texture;
    GLsizei first, count;  // in quads
};

// Gives -1 for a name the program does not have or has optimised away. The glUniform calls ignore
// -1, which is why shader variants with different uniforms can share the same setting code.
GLint uniform(GLuint program, const char* name) { return glGetUniformLocation(program, name); }

void setVec3(GLint loc, const vec3& v) { glUniform3f(loc, v.x, v.y, v.z); }

const char* framebufferStatusName(GLenum status) {
    switch (status) {
    case GL_FRAMEBUFFER_UNDEFINED: return "GL_FRAMEBUFFER_UNDEFINED";
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: return "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: return "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT";
    case GL_FRAMEBUFFER_UNSUPPORTED: return "GL_FRAMEBUFFER_UNSUPPORTED";
    case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE: return "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE";
    default: return "an unknown framebuffer status";
    }
}

// The part [lo, hi] of quad q (whole or a piece of it), as four vertices.
// Turned quads (a steering wheel) rotate their corners about the centre,
// clockwise on screen since y points down.
void pushUiQuad(std::vector<UiVertex>& out, const UIQuad& q, vec2 lo, vec2 hi) {
    const vec2 half = (q.max - q.min) * 0.5f;
    const vec2 extent = q.max - q.min;
    const vec2 centre = (q.min + q.max) * 0.5f;
    const float cs = std::cos(q.rotation), sn = std::sin(q.rotation);
    // Corners go round the quad, which the index pattern 0, 1, 2, 0, 2, 3 in drawUi depends on.
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : corners) {
        const vec2 at = lo + (hi - lo) * vec2(c[0], c[1]);
        // Where in the whole quad: the uv and the rounding follow it.
        const vec2 f((extent.x != 0.0f ? (at.x - q.min.x) / extent.x : c[0]),
                     (extent.y != 0.0f ? (at.y - q.min.y) / extent.y : c[1]));
        // For a whole quad from (100,0) to (200,50), the point (150,50) has f = (0.5, 1) and local
        // = (0, 25). A piece of the quad gets the same values at that point, so its texture and
        // rounding join up with its neighbours'. The half sizes are made positive for quads given
        // with max below min.
        UiVertex v{{at.x, at.y},
                   {q.uvMin.x + (q.uvMax.x - q.uvMin.x) * f.x, q.uvMin.y + (q.uvMax.y - q.uvMin.y) * f.y},
                   {q.color.r, q.color.g, q.color.b, q.color.a},
                   {(f.x * 2.0f - 1.0f) * half.x, (f.y * 2.0f - 1.0f) * half.y},
                   {std::abs(half.x), std::abs(half.y), q.cornerRadius},
                   {q.clipMin.x, q.clipMin.y, q.clipMax.x, q.clipMax.y},
                   q.clipRadius};
        // Only the position turns. local was taken before, so the rounded corners turn with the
        // quad. At a quarter turn, a point 10 to the right of the centre moves to 10 below it.
        if (q.rotation != 0.0f) {
            const float rx = v.pos[0] - centre.x, ry = v.pos[1] - centre.y;
            v.pos[0] = centre.x + rx * cs - ry * sn;
            v.pos[1] = centre.y + rx * sn + ry * cs;
        }
        out.push_back(v);
    }
}

// The middle of `under` that the opaque, plain quad `over` paints over
// completely (clear of its rounded corners and its smoothed edge), if any.
bool coveredMiddle(const UIQuad& under, const UIQuad& over, vec2& lo, vec2& hi) {
    // Cases where the lower quad could still show through, or where the covered part is not a
    // plain upright rectangle: turning, a texture, some transparency or clipping. The caller then
    // draws the lower quad whole.
    if (under.rotation != 0.0f || over.rotation != 0.0f || over.texture != 0 || over.color.a < 1.0f || under.clipped() ||
        over.clipped())
        return false;
    if (!(under.min.x < under.max.x && under.min.y < under.max.y && over.min.x < over.max.x && over.min.y < over.max.y))
        return false;
    const vec2 half = (over.max - over.min) * 0.5f;
    // A radius larger than half the shorter side is cut down to it.
    const float r = std::max(0.0f, std::min(over.cornerRadius, std::min(half.x, half.y)));
    // With a radius of 8, a panel from 100 to 300 leaves a middle from 109 to 291: past the
    // rounding, plus one pixel for the smoothed edge.
    lo = over.min + vec2(r + 1.0f);
    hi = over.max - vec2(r + 1.0f);
    // The middle must not be empty and must lie inside `under`. Otherwise the strips that drawUi
    // cuts around it would turn inside out or reach beyond the quad.
    return lo.x < hi.x && lo.y < hi.y && lo.x >= under.min.x && lo.y >= under.min.y && hi.x <= under.max.x &&
           hi.y <= under.max.y;
}

}  // namespace

struct GlRenderer::Impl {
    // 0 is not built. buildScenePrograms fills in those that are 0, and setTier sets the mesh and
    // sky programs back to 0 to have them chosen again.
    GLuint meshProgram = 0, skyProgram = 0, uiProgram = 0, depthProgram = 0;
    struct {
        GLint viewProj, tex, camPos, sunDir, sunColor, ambient, fogColor, fog, lightViewProj, shadowMap, shadowStrength,
            textured, camPosV;
    } mesh{};
    GLint depthLightViewProj = -1;
    // The sun's depth map; shadows are off if the driver cannot make one.
    GLuint shadowFbo = 0, shadowTex = 0, samplerShadow = 0;
    bool shadows = false;
    int shadowSize = 0;
    // Copied from the batcher by drawShadows and read by drawScene, so the scene looks up the map
    // with the matrix it was drawn with.
    mat4 lightViewProj{1.0f};
    // Programs past the UI's are built when first needed, or one a frame
    // while the boot card shows; binaries are kept in the program cache.
    bool sceneReady = false;
    // The next entry of the step list in buildScenePrograms; those before it have been built or
    // passed over.
    int nextWarm = 0;
    std::string cacheDir;
    RenderQuality quality;
    GpuKind kind = GpuKind::Desktop;
    struct {
        GLint invViewProj, camPos, skyTop, horizon, fogColor, sunDir, sunColor, clouds;
    } sky{};
    struct {
        GLint screen, tex, textured;
    } ui{};
    GLuint skyVao = 0;
    GLuint samplerRepeat = 0, samplerClamp = 0, samplerNearest = 0;
    GLuint white = 0;
    // With MSAA: a multisampled target resolved straight into the window.
    // Without: the frame is drawn into the window itself.
    GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    int samples = 0;
    // Where the window's format differs from the samples' (ES allows no
    // resolve between formats), they resolve into this one first.
    GLuint resolveFbo = 0, resolveColor = 0;
    bool resolveDirect = true;
    // Where the tier draws the scene at fewer pixels than the window's: a
    // target of its own, stretched over the frame's before the UI is drawn.
    // Made on the first frame with a scene (menus and cards never need it).
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    // Equals the window's size when the tier does not scale. drawFrame takes a difference between
    // the two as the sign that a scaled target is wanted.
    glm::ivec2 sceneSize{0};
    bool sceneTargetRefused = false;  // at this size: the scene is drawn at full size
    // Set while a screenshot draws the frame again into a target of its own.
    GLuint captureFbo = 0;
    // This list and groups follow the batcher's lists index for index, and syncScene makes them
    // long enough before the draws read them.
    std::vector<GpuGeometry> geometries;
    std::vector<GpuGroup> groups;
    std::vector<GpuTexture> textures;
    // UI: vertices are rebuilt only when the quads change.
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    // Both count quads. The index buffer is rewritten when uiCapacity has outgrown uiIndexQuads.
    size_t uiCapacity = 0, uiIndexQuads = 0;
    // The UI's quads followed by the overlays', as they were when uiVertices was built.
    std::vector<UIQuad> lastQuads;
    glm::ivec2 lastUiSize{0};
    std::vector<UiVertex> uiVertices;
    std::vector<UiBatch> uiBatches;
    // Scratch space for syncStream, kept between calls to save allocations.
    std::vector<InstanceData> packed;
    int drawCalls = 0;
    long triangles = 0;
    // Made with the first scene drawn; stays empty if its program fails.
    std::unique_ptr<GlParticles> particles;
    bool particlesTried = false;
};

std::unique_ptr<Renderer> createGlRenderer(std::string& error) { return GlRenderer::create(error); }

// The check comes first because init already calls GL. If init fails part way, r is destroyed on
// return and its destructor deletes what had been made.
std::unique_ptr<GlRenderer> GlRenderer::create(std::string& error) {
    if (!gl::loaded()) {
        error = "no GL context: the window did not load the GL entry points";
        return nullptr;
    }
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    if (!r->init(error)) return nullptr;
    return r;
}

bool GlRenderer::init(std::string& error) {
    impl_ = std::make_unique<Impl>();
    Impl& d = *impl_;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // Kept for the error messages, and built first so that the later failures can name the driver.
    driver_ = std::string(version ? version : "?") + " / " + (renderer ? renderer : "?");
    // An ES context's version string begins with these nine characters, while a desktop one begins
    // with the number. The result is handed to the program builder along with the shader sources.
    gles_ = version && std::strncmp(version, "OpenGL ES", 9) == 0;
    d.kind = classifyRenderer(renderer ? renderer : "");
    d.cacheDir = programCacheDir();

    // The boot card needs only the UI's program; the rest follow.
    d.uiProgram = buildCachedProgram(gles_, ShaderSources::uiVertex, ShaderSources::uiFragment, "ui", d.cacheDir, error);
    if (!d.uiProgram) return false;
    d.ui = {uniform(d.uiProgram, "uScreen"), uniform(d.uiProgram, "uTex"), uniform(d.uiProgram, "uTextured")};

    glGenSamplers(1, &d.samplerShadow);
    glSamplerParameteri(d.samplerShadow, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(d.samplerShadow, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(d.samplerShadow, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(d.samplerShadow, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // With a compare mode the sampler returns the result of a depth test and not the depth itself:
    // 1 where the reference is at or before the stored depth, so lit. Linear filtering can then
    // blend the neighbouring results and soften the edge.
    glSamplerParameteri(d.samplerShadow, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glSamplerParameteri(d.samplerShadow, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);

    // Left without attributes: the sky's vertices come from their index alone, but a core profile
    // still refuses to draw with no vertex array bound.
    glGenVertexArrays(1, &d.skyVao);
    glGenSamplers(1, &d.samplerRepeat);
    glSamplerParameteri(d.samplerRepeat, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(d.samplerRepeat, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glSamplerParameteri(d.samplerRepeat, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(d.samplerRepeat, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenSamplers(1, &d.samplerClamp);
    glSamplerParameteri(d.samplerClamp, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(d.samplerClamp, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(d.samplerClamp, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(d.samplerClamp, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenSamplers(1, &d.samplerNearest);
    glSamplerParameteri(d.samplerNearest, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(d.samplerNearest, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(d.samplerNearest, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(d.samplerNearest, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    // One white texel for meshes and quads without a texture. The draw loops compare against this
    // name to set their textured uniform.
    glGenTextures(1, &d.white);
    glBindTexture(GL_TEXTURE_2D, d.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Needs d.kind from above, both for the default tier and for the settings within a tier. A
    // tier asked for from outside wins over the default.
    applyQuality(requestedTier().value_or(defaultTier(d.kind)));

    glGenVertexArrays(1, &d.uiVao);
    glGenBuffers(1, &d.uiVbo);
    glGenBuffers(1, &d.uiIbo);
    // Bound before the buffers, because the vertex array records the element buffer and the
    // attribute pointers. drawUi later binds this array alone and gets both.
    glBindVertexArray(d.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.uiVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.uiIbo);
    const GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, local)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, rect)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, clip)));
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, clipRadius)));
    glBindVertexArray(0);

    // GL keeps an error flag until it is read, so one check here can speak for the setup calls
    // above.
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "GL setup failed (error " + std::to_string(e) + ") on " + driver_;
        return false;
    }
    return true;
}

// Takes over a tier's settings and works out what this driver can give of them. It does not make
// the frame targets or programs: setTier and ensureTargets see to those.
void GlRenderer::applyQuality(QualityTier tier) {
    Impl& d = *impl_;
    d.quality = qualityFor(tier, d.kind);
    // Until the window's size is known, the tier's own size.
    fitShadows(size_.x > 0 ? size_ : glm::ivec2(d.quality.shadowSize));
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // A count of 0 or 1 is no multisampling and is stored as 0, so the other methods can test
    // samples as a yes or no.
    d.samples = std::min(d.quality.samples, int(maxSamples));
    // A scene drawn small is stretched by a blit, which cannot write samples.
    if (d.samples < 2 || d.quality.sceneScale < 1.0f) d.samples = 0;
}

// Sizes the map from the tier and the window, then tells the batcher what was really made.
void GlRenderer::fitShadows(glm::ivec2 window) {
    Impl& d = *impl_;
    makeShadowMap(shadowSizeFor(d.quality, window.x, window.y));
    // The batcher snaps the sun's view to the map's texels.
    RenderQuality q = d.quality;
    // Changed in a copy, so d.quality keeps the tier's own figure for the next window size. With
    // no working map the batcher gets 0.
    q.shadowSize = d.shadows ? d.shadowSize : 0;
    batcher_.setQuality(q);
}

void GlRenderer::makeShadowMap(int size) {
    Impl& d = *impl_;
    // A map that works at this size, or none when none is wanted, is left alone. After a refusal
    // shadows is false, so the next call tries again.
    if (size == d.shadowSize && (d.shadows || size == 0)) return;
    glDeleteFramebuffers(1, &d.shadowFbo);
    glDeleteTextures(1, &d.shadowTex);
    // Back to 0 at once, since the early return below and the destructor would otherwise meet
    // names that are already deleted.
    d.shadowFbo = d.shadowTex = 0;
    d.shadows = false;
    d.shadowSize = size;
    if (size <= 0) return;
    glGenTextures(1, &d.shadowTex);
    glBindTexture(GL_TEXTURE_2D, d.shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Gives the texture a filter that needs no mipmaps. While the scene is drawn, samplerShadow
    // overrides it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &d.shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, d.shadowTex, 0);
    // The map has depth and no colour. Without these two calls a desktop driver may find the
    // framebuffer incomplete for naming a colour attachment that is not there.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    d.shadows = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::optional<QualityTier> GlRenderer::tier() const { return impl_->quality.tier; }

// Switches tiers between frames. What depends on the tier is thrown away here and made again by
// the next render, so the change shows from that frame on.
bool GlRenderer::setTier(QualityTier tier) {
    Impl& d = *impl_;
    if (tier == d.quality.tier) return true;
    applyQuality(tier);
    // The tier's own mesh and sky programs are built with the next scene frame.
    glDeleteProgram(d.meshProgram);
    glDeleteProgram(d.skyProgram);
    // The depth program stays, as its shaders are the same in each tier. nextWarm starts over, and
    // the build loop passes by a program that still exists.
    d.meshProgram = d.skyProgram = 0;
    d.sceneReady = false;
    d.nextWarm = 0;
    // Freed when the new tier has no samples. If it has some, ensureTargets keeps the names and
    // gives them new storage.
    if (!d.samples && d.msaaFbo) {
        glDeleteFramebuffers(1, &d.msaaFbo);
        glDeleteRenderbuffers(1, &d.msaaColor);
        glDeleteRenderbuffers(1, &d.msaaDepth);
        d.msaaFbo = d.msaaColor = d.msaaDepth = 0;
    }
    // render does not get as far as the targets with an empty window, so no size it passes can
    // match this, and ensureTargets cannot return early.
    size_ = {0, 0};  // the targets are made again for the new tier
    return true;
}

// Builds the steps before index upTo that are still to do. render passes nextWarm + 1 for one more
// program, and drawFrame passes 3 for the whole list. True means that nothing failed, not that the
// scene can be drawn: sceneReady says that. A failed step does not advance nextWarm, so the next
// call tries it again.
bool GlRenderer::buildScenePrograms(int upTo, std::string& error) {
    Impl& d = *impl_;
    struct Step {
        GLuint* program;
        const char *vs, *fs, *label;
    };
    // Vertex lighting is asked first, so a tier that has it gets the lit variant whatever its
    // shadowTaps says. The order of the steps is the order of warming.
    const Step steps[] = {d.quality.vertexLighting
                              ? Step{&d.meshProgram, ShaderSources::meshLitVertex, ShaderSources::meshLitFragment,
                                     "mesh-lit"}
                          : d.quality.shadowTaps == 1
                              ? Step{&d.meshProgram, ShaderSources::meshVertex, ShaderSources::meshOneTapFragment,
                                     "mesh-one-tap"}
                              : Step{&d.meshProgram, ShaderSources::meshVertex, ShaderSources::meshFragment, "mesh"},
                          d.quality.vertexSky
                              ? Step{&d.skyProgram, ShaderSources::skyGridVertex, ShaderSources::skyGridFragment, "sky-grid"}
                              : Step{&d.skyProgram, ShaderSources::skyVertex, ShaderSources::skyFragment, "sky"},
                          {&d.depthProgram, ShaderSources::depthVertex, ShaderSources::depthFragment, "shadow"}};
    const int count = std::min(upTo, int(std::size(steps)));
    for (; d.nextWarm < count; ++d.nextWarm) {
        const Step& s = steps[d.nextWarm];
        // No shadow map, no shadow program.
        if (*s.program || (s.program == &d.depthProgram && !d.shadows)) continue;
        *s.program = buildCachedProgram(gles_, s.vs, s.fs, s.label, d.cacheDir, error);
        if (!*s.program) return false;
    }
    // Stops while steps remain, and also when the locations below have been fetched already.
    if (d.nextWarm < int(std::size(steps)) || d.sceneReady) return true;
    // Locations belong to one linked program. They are read again after a tier change, which
    // clears sceneReady.
    d.mesh = {uniform(d.meshProgram, "uViewProj"), uniform(d.meshProgram, "uTex"),     uniform(d.meshProgram, "uCamPos"),
              uniform(d.meshProgram, "uSunDir"),   uniform(d.meshProgram, "uSunColor"), uniform(d.meshProgram, "uAmbient"),
              uniform(d.meshProgram, "uFogColor"), uniform(d.meshProgram, "uFog"),
              uniform(d.meshProgram, "uLightViewProj"), uniform(d.meshProgram, "uShadowMap"),
              uniform(d.meshProgram, "uShadowStrength"), uniform(d.meshProgram, "uTextured"),
              uniform(d.meshProgram, "uCamPosV")};
    d.sky = {uniform(d.skyProgram, "uInvViewProj"), uniform(d.skyProgram, "uCamPos"),  uniform(d.skyProgram, "uSkyTop"),
             uniform(d.skyProgram, "uHorizon"),     uniform(d.skyProgram, "uFogColor"), uniform(d.skyProgram, "uSunDir"),
             uniform(d.skyProgram, "uSunColor"), uniform(d.skyProgram, "uClouds")};
    // Stays at its old value when the program was passed over for want of a shadow map.
    if (d.depthProgram) d.depthLightViewProj = uniform(d.depthProgram, "uLightViewProj");
    d.sceneReady = true;
    return true;
}

const RenderQuality& GlRenderer::quality() const { return impl_->quality; }

GlRenderer::~GlRenderer() {
    // impl_ is empty if init has not run, and then there is nothing to free. Otherwise the GL
    // context must still be current here. That goes for the particles too: they are destroyed
    // along with impl_ after this body and make GL calls of their own.
    if (!impl_) return;
    Impl& d = *impl_;
    // GL ignores the name 0 in these calls, so entries that were not filled in need no test.
    for (auto& g : d.geometries) {
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    for (auto& g : d.groups)
        for (GpuStream* s : {&g.view, &g.shadow}) {
            glDeleteVertexArrays(1, &s->vao);
            glDeleteBuffers(1, &s->instances);
        }
    for (auto& t : d.textures) glDeleteTextures(1, &t.tex);
    glDeleteTextures(1, &d.white);
    glDeleteSamplers(1, &d.samplerRepeat);
    glDeleteSamplers(1, &d.samplerClamp);
    glDeleteSamplers(1, &d.samplerNearest);
    glDeleteVertexArrays(1, &d.skyVao);
    glDeleteVertexArrays(1, &d.uiVao);
    glDeleteBuffers(1, &d.uiVbo);
    glDeleteBuffers(1, &d.uiIbo);
    glDeleteFramebuffers(1, &d.msaaFbo);
    glDeleteFramebuffers(1, &d.sceneFbo);
    glDeleteRenderbuffers(1, &d.sceneColor);
    glDeleteRenderbuffers(1, &d.sceneDepth);
    glDeleteFramebuffers(1, &d.resolveFbo);
    glDeleteRenderbuffers(1, &d.resolveColor);
    glDeleteRenderbuffers(1, &d.msaaColor);
    glDeleteRenderbuffers(1, &d.msaaDepth);
    glDeleteProgram(d.meshProgram);
    glDeleteProgram(d.skyProgram);
    glDeleteProgram(d.uiProgram);
    glDeleteProgram(d.depthProgram);
    glDeleteFramebuffers(1, &d.shadowFbo);
    glDeleteTextures(1, &d.shadowTex);
    glDeleteSamplers(1, &d.samplerShadow);
}

// Draws the sun's view of the shadow casters into the depth map. It needs syncScene's streams from
// this frame, and it changes the framebuffer and viewport, so drawFrame calls it before binding
// the frame's target.
void GlRenderer::drawShadows() {
    Impl& d = *impl_;
    d.lightViewProj = batcher_.look().lightViewProj;
    glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
    glViewport(0, 0, d.shadowSize, d.shadowSize);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);  // terrain and planes are one-sided but still cast
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths away from the sun by 1.5 times the surface's slope plus 3 of the
    // smallest depth steps. Without it a lit surface would fall partly behind its own rounded
    // depth and show stripes of shadow.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(d.depthProgram);
    glUniformMatrix4fv(d.depthLightViewProj, 1, GL_FALSE, &d.lightViewProj[0][0]);
    const auto& groups = batcher_.groups();
    const auto& geoms = batcher_.geometries();
    for (size_t i = 0; i < groups.size(); ++i) {
        const RenderGroup& g = groups[i];
        const GpuStream& s = d.groups[i].shadow;
        // Transparent groups cast no shadow here, and a group with no picks has nothing to draw.
        if (g.shadowDrawn.empty() || g.transparent || !s.count) continue;
        const GpuGeometry& geom = d.geometries[g.geometry];
        if (!geom.indexCount) continue;
        glBindVertexArray(s.vao);
        glDrawElementsInstanced(GL_TRIANGLES, geom.indexCount, geom.indexType, nullptr, GLsizei(s.count));
        ++d.drawCalls;
        d.triangles += geoms[g.geometry].triangles * long(s.count);
    }
    glBindVertexArray(0);
    // Left on, it would shift the scene's own depths as well.
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Fits the size-bound targets to the window and says whether a frame can be drawn. targetError_
// doubles as the state: empty means they are usable.
bool GlRenderer::ensureTargets(glm::ivec2 size) {
    Impl& d = *impl_;
    // Same size, same answer. A size that failed keeps failing here without new GL calls or
    // another message, until the window or the tier changes.
    if (size == size_ && (d.msaaFbo || !d.samples)) return targetError_.empty();
    // Rounded to the nearest pixel: at a scale of 0.5 a width of 1281 gives 641. The lower bound
    // of 1 keeps a very small window from asking for an empty target.
    const glm::ivec2 scene = glm::max(glm::ivec2(glm::vec2(size) * d.quality.sceneScale + 0.5f), glm::ivec2(1));
    size_ = size;
    // The last frame no longer fits these targets, so screenshot refuses until render has drawn a
    // new one.
    haveFrame_ = false;
    targetError_.clear();
    // Errors left from earlier calls would be taken for the new storage's.
    gl::clearErrors();
    const std::string what = std::to_string(size.x) + "x" + std::to_string(size.y) + " frame target";
    // The window is drawn into directly, but a screenshot (and the samples)
    // need a target of their own at the same size.
    GLint largest = 0, viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    // The smallest of the renderbuffer limit and the two viewport limits. If it comes out as 0,
    // the driver gave no usable answer and the test is passed over.
    const int limit = std::min(int(largest), std::min(int(viewport[0]), int(viewport[1])));
    if (limit > 0 && (size.x > limit || size.y > limit)) {
        targetError_ = "cannot make the " + what + " (the driver's limit is " + std::to_string(limit) + ")";
        targetError_ += " on " + driver_ + "; drawing nothing until the window size changes";
        std::fprintf(stderr, "crudehaul: %s\n", targetError_.c_str());
        return false;
    }
    if (d.samples) {
        // The names are made once. Later sizes replace the storage behind them.
        if (!d.msaaFbo) {
            glGenFramebuffers(1, &d.msaaFbo);
            glGenRenderbuffers(1, &d.msaaColor);
            glGenRenderbuffers(1, &d.msaaDepth);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, d.msaaColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, d.samples, GL_RGBA8, size.x, size.y);
        glBindRenderbuffer(GL_RENDERBUFFER, d.msaaDepth);
        // Has the same sample count as the colour, or the framebuffer would be incomplete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, d.samples, GL_DEPTH_COMPONENT24, size.x, size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, d.msaaFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, d.msaaColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, d.msaaDepth);
    }
    // The shadow map follows the window (a tier change comes here too).
    fitShadows(size);
    // A new size makes its scaled scene target when a frame first needs it.
    dropSceneTarget();
    d.sceneSize = scene;
    d.sceneTargetRefused = false;

    // Storage the driver refused (a size past its limit, no memory) keeps the
    // old size or none, and a target can be incomplete: either way, no frame.
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
        targetError_ = "cannot make the " + what + " (GL error " + std::to_string(e) + ")";
    } else {
        // The window's own framebuffer (0) is where the frame ends up.
        const std::pair<GLuint, const char*> fbos[] = {
            {d.msaaFbo, "multisampled"}, {0, "window"}};
        for (const auto& [fbo, name] : fbos) {
            if (fbo == d.msaaFbo && !d.samples) continue;
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
            if (status == GL_FRAMEBUFFER_COMPLETE) continue;
            targetError_ = "the " + what + " is incomplete (" + name + ": " + framebufferStatusName(status) + ")";
            break;
        }
    }
    // Leaves the window bound on success and failure alike, whichever framebuffer was checked
    // last.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (targetError_.empty()) return true;
    targetError_ += " on " + driver_ + "; drawing nothing until the window size changes";
    std::fprintf(stderr, "crudehaul: %s\n", targetError_.c_str());
    return false;
}

void GlRenderer::makeSceneTarget() {
    Impl& d = *impl_;
    // Old flags are emptied first, so the glGetError below speaks for this target alone.
    gl::clearErrors();
    glGenFramebuffers(1, &d.sceneFbo);
    glGenRenderbuffers(1, &d.sceneColor);
    glGenRenderbuffers(1, &d.sceneDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, d.sceneColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, d.sceneSize.x, d.sceneSize.y);
    glBindRenderbuffer(GL_RENDERBUFFER, d.sceneDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, d.sceneSize.x, d.sceneSize.y);
    glBindFramebuffer(GL_FRAMEBUFFER, d.sceneFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, d.sceneColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, d.sceneDepth);
    const GLenum error = glGetError();
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (error == GL_NO_ERROR && status == GL_FRAMEBUFFER_COMPLETE) return;
    // Fewer pixels were only a saving: the scene can still be drawn at full size.
    std::fprintf(stderr, "crudehaul: cannot make the %dx%d scaled scene target (%s) on %s; drawing the scene at full size\n",
                 d.sceneSize.x, d.sceneSize.y,
                 error != GL_NO_ERROR ? ("GL error " + std::to_string(error)).c_str() : framebufferStatusName(status),
                 driver_.c_str());
    // Must go: drawFrame takes a nonzero sceneFbo for a target it can draw into. The flag then
    // stops a new try each frame until ensureTargets meets a new size.
    dropSceneTarget();
    d.sceneTargetRefused = true;
}

void GlRenderer::dropSceneTarget() {
    Impl& d = *impl_;
    // sceneFbo stands for all three names, which are made and cleared together, so a second call
    // does nothing.
    if (!d.sceneFbo) return;
    glDeleteFramebuffers(1, &d.sceneFbo);
    glDeleteRenderbuffers(1, &d.sceneColor);
    glDeleteRenderbuffers(1, &d.sceneDepth);
    d.sceneFbo = d.sceneColor = d.sceneDepth = 0;
}

// Gives the GL texture for a cache handle and uploads it first if the cache has a newer version.
// An upload leaves the texture bound on the active unit, so callers bind what they need after this
// call.
unsigned GlRenderer::textureFor(uint32_t handle) {
    Impl& d = *impl_;
    TextureCache& cache = TextureCache::instance();
    const Texture* t = cache.get(handle);
    if (!t || t->width <= 0 || t->height <= 0) return d.white;
    if (d.textures.size() <= handle) d.textures.resize(size_t(handle) + 1);
    // Taken after the resize, which may move the entries.
    GpuTexture& g = d.textures[handle];
    if (g.tex && g.version == t->version) return g.tex;
    t = cache.pixels(handle);
    // Without pixels the older upload goes on being used, or white if there is none. The version
    // is not recorded, so the next call asks again.
    if (!t || t->pixels.empty()) return g.tex ? g.tex : d.white;
    if (!g.tex) glGenTextures(1, &g.tex);
    glBindTexture(GL_TEXTURE_2D, g.tex);
    // Rows are packed tightly. By default GL expects rows padded to 4 bytes and would read a
    // one-byte row of width 5 as 8 bytes long, slanting the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (t->coverage) {
#ifdef __EMSCRIPTEN__
        // WebGL 2 has no texture swizzle: white with that alpha, two bytes a texel.
        std::vector<unsigned char> la(t->pixels.size() * 2, 255);
        // The texel's alpha is the second byte of its pair: texel 2 goes to byte 5. The 255 from
        // the constructor stays as its white.
        for (size_t i = 0; i < t->pixels.size(); ++i) la[i * 2 + 1] = t->pixels[i];
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, t->width, t->height, 0, GL_LUMINANCE_ALPHA,
                     GL_UNSIGNED_BYTE, la.data());
#else
        // One byte a texel, read by the shader as white with that alpha.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t->width, t->height, 0, GL_RED, GL_UNSIGNED_BYTE, t->pixels.data());
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        for (int c = 0; c < 4; ++c) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R + c, swizzle[c]);
#endif
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels.data());
    }
    if (!t->pixelExact) glGenerateMipmap(GL_TEXTURE_2D);
    // Sampler objects decide filtering; these only keep the texture complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t->pixelExact ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Recorded once the upload is done, so that the early returns above leave the old version in
    // place.
    g.version = t->version;
    g.pixelExact = t->pixelExact;
    // glTexImage2D has taken its copy by the time it returns, so the cache may let its own go. t's
    // pixels are not to be read after this line.
    cache.release(handle);
    return g.tex;
}

// Brings the GL buffers in line with what the batcher gathered: geometries first, then each
// group's two instance streams, whose vertex arrays point at the geometry buffers.
void GlRenderer::syncScene() {
    Impl& d = *impl_;
    const auto& geoms = batcher_.geometries();
    if (d.geometries.size() < geoms.size()) d.geometries.resize(geoms.size());
    bool uploaded = false;
    for (size_t i = 0; i < geoms.size(); ++i) {
        const RenderGeometry& src = geoms[i];
        GpuGeometry& g = d.geometries[i];
        // An equal serial means the buffers already hold this geometry, which makes an unchanged
        // scene cheap.
        if (g.serial == src.serial) continue;
        g.serial = src.serial;
        uploaded = true;
        // The source has lost its mesh. The buffers are freed and the count set to 0, so a group
        // that still refers to it draws nothing.
        if (!src.mesh) {
            glDeleteBuffers(1, &g.vbo);
            glDeleteBuffers(1, &g.ibo);
            g.vbo = g.ibo = 0;
            g.indexCount = 0;
            continue;
        }
        const MeshData& m = *src.mesh;
        std::vector<Vertex> verts(m.vertexCount());
        for (size_t v = 0; v < verts.size(); ++v) {
            const vec3 p = m.positions[v];
            // Missing or short attribute lists are filled in: a normal straight up, uv at the
            // origin, and white, which leaves a multiplied colour as it is.
            const vec3 n = v < m.normals.size() ? m.normals[v] : vec3(0, 1, 0);
            const vec2 t = v < m.uvs.size() ? m.uvs[v] : vec2(0.0f);
            const vec4 c = v < m.colors.size() ? m.colors[v] : vec4(1.0f);
            verts[v] = Vertex{{p.x, p.y, p.z},
                              {packNormal(n.x), packNormal(n.y), packNormal(n.z), 0},
                              {t.x, t.y},
                              {packColor(c.r), packColor(c.g), packColor(c.b), packColor(c.a)}};
        }
        if (!g.vbo) glGenBuffers(1, &g.vbo);
        if (!g.ibo) glGenBuffers(1, &g.ibo);
        // Index buffers bind into a vertex array; use one that draws without indices.
        glBindVertexArray(d.skyVao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(Vertex)), verts.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        // Most meshes have fewer than 65536 vertices: half the index bytes.
        if (verts.size() <= 65536) {
            // Indices start at 0, so 65536 vertices reach at most 65535, the largest value 16 bits
            // hold. One vertex more takes the 32-bit branch.
            std::vector<uint16_t> small(m.indices.begin(), m.indices.end());
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(small.size() * sizeof(uint16_t)), small.data(),
                         GL_STATIC_DRAW);
            g.indexType = GL_UNSIGNED_SHORT;
        } else {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(uint32_t)), m.indices.data(),
                         GL_STATIC_DRAW);
            g.indexType = GL_UNSIGNED_INT;
        }
        g.indexCount = GLsizei(m.indices.size());
    }
    // The buffers hold the ground now; a desktop context keeps them for good.
    if (uploaded) batcher_.dropUploadedCopies();

    auto& groups = batcher_.groups();
    if (d.groups.size() < groups.size()) d.groups.resize(groups.size());
    for (size_t i = 0; i < groups.size(); ++i) {
        RenderGroup& src = groups[i];
        GpuGroup& g = d.groups[i];
        const GpuGeometry& geom = d.geometries[src.geometry];
        // Read before it is cleared, because both streams below need to know.
        const bool dirty = src.dirty();
        src.clearDirty();
        syncStream(g.view, geom, src, src.drawn, dirty || src.drawnChanged);
        syncStream(g.shadow, geom, src, src.shadowDrawn, dirty || src.shadowChanged);
    }
}

void GlRenderer::syncStream(GpuStream& s, const GpuGeometry& geom, const RenderGroup& src,
                            const std::vector<uint32_t>& picks, bool changed) {
    Impl& d = *impl_;
    // Nothing picked this frame. The buffer and vertex array are kept for when picks return, and
    // the count of 0 makes the draw loops skip the stream.
    if (picks.empty()) {
        s.count = 0;
        return;
    }
    if (!s.instances) glGenBuffers(1, &s.instances);
    // If the picks and the instances are unchanged, the buffer still holds the right data and the
    // upload is saved.
    if (changed || s.count != picks.size() || picks.size() > s.capacity) {
        d.packed.resize(picks.size());
        // An instanced draw reads its instances in a row, so picks 4, 7 and 9 are copied to places
        // 0, 1 and 2.
        for (size_t k = 0; k < picks.size(); ++k) d.packed[k] = src.instances[picks[k]];
        glBindBuffer(GL_ARRAY_BUFFER, s.instances);
        if (picks.size() > s.capacity) {
            // 40 picks make room for 60 and 5 make room for 16, so small changes in what is seen
            // do not allocate again.
            s.capacity = std::max<size_t>(picks.size() + picks.size() / 2, 16);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(s.capacity * sizeof(InstanceData)), nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(picks.size() * sizeof(InstanceData)), d.packed.data());
        s.count = picks.size();
    }
    // Growing the instance buffer replaces its storage but not its name, so the vertex array stays
    // valid. Just a new array or another geometry needs the wiring below.
    if (s.vao && s.geometrySerial == geom.serial) return;
    // (Re)bind this stream's geometry and instances.
    if (!s.vao) glGenVertexArrays(1, &s.vao);
    s.geometrySerial = geom.serial;
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, geom.vbo);
    const GLsizei vs = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<void*>(offsetof(Vertex, pos)));
    glEnableVertexAttribArray(1);
    // Normalised: 32767 arrives in the shader as 1.0. Three of the four shorts are read, and the
    // stride steps over the padding.
    glVertexAttribPointer(1, 3, GL_SHORT, GL_TRUE, vs, reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, vs, reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindBuffer(GL_ARRAY_BUFFER, s.instances);
    const GLsizei is = sizeof(InstanceData);
    // Seven vec4s fill attributes 4 to 10, after the mesh's 0 to 3. InstanceData must begin with
    // them, without gaps, and the divisor steps them once per instance.
    for (GLuint a = 0; a < 7; ++a) {
        glEnableVertexAttribArray(4 + a);
        glVertexAttribPointer(4 + a, 4, GL_FLOAT, GL_FALSE, is, reinterpret_cast<void*>(size_t(a) * sizeof(vec4)));
        glVertexAttribDivisor(4 + a, 1);
    }
    // Recorded in the vertex array, so this has to happen while s.vao is bound and before it is
    // unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, geom.ibo);
    glBindVertexArray(0);
}

// Draws the meshes and the sky into the bound framebuffer and viewport, which drawFrame has set
// and cleared. It needs syncScene's buffers and the scene programs.
void GlRenderer::drawScene() {
    Impl& d = *impl_;
    const FrameLook& look = batcher_.look();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The view mirrors z (objects look down +z), which turns windings around.
    glFrontFace(GL_CW);
    glUseProgram(d.meshProgram);
    glUniformMatrix4fv(d.mesh.viewProj, 1, GL_FALSE, &look.viewProjection[0][0]);
    glUniform1i(d.mesh.tex, 0);
    setVec3(d.mesh.camPos, look.cameraPosition);
    // The same position under a second name; a program that lacks one of the two has -1 for it and
    // ignores the call.
    setVec3(d.mesh.camPosV, look.cameraPosition);
    setVec3(d.mesh.sunDir, look.sunDirection);
    setVec3(d.mesh.sunColor, look.sunColor);
    setVec3(d.mesh.ambient, look.ambient);
    setVec3(d.mesh.fogColor, look.fogColor);
    glUniform2f(d.mesh.fog, look.fogStart, look.fogEnd);
    glUniformMatrix4fv(d.mesh.lightViewProj, 1, GL_FALSE, &d.lightViewProj[0][0]);
    glUniform1i(d.mesh.shadowMap, 1);
    // 0 when no map was drawn this frame, so that an old map or matrix does not darken the scene.
    glUniform1f(d.mesh.shadowStrength, d.shadows && look.shadows ? 0.72f : 0.0f);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, d.shadowTex);
    glBindSampler(1, d.samplerShadow);
    // Unit 0 is made active again because the glBindTexture calls in the loop and in textureFor
    // act on the active unit.
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, d.samplerRepeat);

    const auto& groups = batcher_.groups();
    const auto& geoms = batcher_.geometries();
    bool blending = false;
    // Opaque nearest first, then transparent farthest first.
    for (uint32_t i : batcher_.drawOrder()) {
        const RenderGroup& g = groups[i];
        const GpuStream& s = d.groups[i].view;
        const GpuGeometry& geom = d.geometries[g.geometry];
        if (!s.count || !geom.indexCount) continue;
        // The first transparent group marks the end of the opaque ones. The sky has to be drawn at
        // this point: blended surfaces must have it behind them, and they write no depth that
        // would keep a later sky off them.
        if (g.transparent && !blending) {
            drawSky();
            // drawSky switched programs and turned blending off, so both are set again.
            glUseProgram(d.meshProgram);
            blending = true;
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        const GLuint tex = g.texture ? textureFor(g.texture) : d.white;
        glUniform1i(d.mesh.textured, tex != d.white);
        glBindTexture(GL_TEXTURE_2D, tex);
        glBindVertexArray(s.vao);
        glDrawElementsInstanced(GL_TRIANGLES, geom.indexCount, geom.indexType, nullptr, GLsizei(s.count));
        ++d.drawCalls;
        d.triangles += geoms[g.geometry].triangles * long(s.count);
    }
    // No transparent group was drawn, so the sky has not been either.
    if (!blending) drawSky();
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

void GlRenderer::drawSky() {
    Impl& d = *impl_;
    const FrameLook& look = batcher_.look();
    // Sky last, where the depth is still clear.
    glEnable(GL_DEPTH_TEST);
    // The depth buffer was cleared to 1.0. A sky on the far plane passes there by being equal,
    // which GL_LESS would reject.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(d.skyProgram);
    // Takes points on the screen back to the world, from which a view direction follows.
    const mat4 inv = glm::inverse(look.viewProjection);
    glUniformMatrix4fv(d.sky.invViewProj, 1, GL_FALSE, &inv[0][0]);
    setVec3(d.sky.camPos, look.cameraPosition);
    setVec3(d.sky.skyTop, look.skyTop);
    setVec3(d.sky.horizon, look.skyHorizon);
    setVec3(d.sky.fogColor, look.fogColor);
    setVec3(d.sky.sunDir, look.sunDirection);
    setVec3(d.sky.sunColor, look.sunColor);
    glUniform1i(d.sky.clouds, d.quality.skyClouds);
    glBindVertexArray(d.skyVao);
    // Either a grid of triangles or a single one; dividing by 3 below gives the triangle count.
    const int vertices = d.quality.vertexSky ? ShaderSources::kSkyGridVertices : 3;
    glDrawArrays(GL_TRIANGLES, 0, vertices);
    ++d.drawCalls;
    d.triangles += vertices / 3;

    // Puts back what drawScene's loop expects. Depth writes and blending stay off, and the caller
    // sets those itself.
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
}

// Draws the UI's quads, then the overlays', over whatever is in the bound framebuffer.
void GlRenderer::drawUi(const RenderInput& in) {
    Impl& d = *impl_;
    const size_t nUi = in.ui ? in.ui->quads.size() : 0;
    const size_t nOver = in.overlays ? in.overlays->quads.size() : 0;
    const size_t total = nUi + nOver;
    // lastQuads is left as it is, so the same quads can come back later without a rebuild.
    if (total == 0) return;

    // Compares raw bytes with the quads the vertices were built from. Bytes that differ without
    // meaning anything cost a rebuild and no more.
    const bool same = d.lastUiSize == size_ && d.lastQuads.size() == total &&
                      (nUi == 0 || std::memcmp(d.lastQuads.data(), in.ui->quads.data(), nUi * sizeof(UIQuad)) == 0) &&
                      (nOver == 0 || std::memcmp(d.lastQuads.data() + nUi, in.overlays->quads.data(),
                                                 nOver * sizeof(UIQuad)) == 0);
    if (!same) {
        d.lastQuads.clear();
        if (in.ui) d.lastQuads.insert(d.lastQuads.end(), in.ui->quads.begin(), in.ui->quads.end());
        if (in.overlays) d.lastQuads.insert(d.lastQuads.end(), in.overlays->quads.begin(), in.overlays->quads.end());
        d.lastUiSize = size_;
        d.uiVertices.clear();
        d.uiBatches.clear();
        for (size_t i = 0; i < total; ++i) {
            const UIQuad& q = d.lastQuads[i];
            if (d.uiBatches.empty() || d.uiBatches.back().texture != q.texture)
                d.uiBatches.push_back(UiBatch{q.texture, GLsizei(d.uiVertices.size() / 4), 0});
            // A border under the opaque panel drawn next shows only as a ring:
            // the panel's middle is not blended twice.
            vec2 holeLo, holeHi;
            if (i + 1 < total && coveredMiddle(q, d.lastQuads[i + 1], holeLo, holeHi)) {
                const vec2 lo = q.min, hi = q.max;
                // Top and bottom strips over the full width, then left and right between them. A
                // quad from 0 to 100 with a hole from 10 to 90 gives a top of 100x10, a bottom of
                // 100x10 and two sides of 10x80. They do not overlap, so a translucent border is
                // blended once.
                const vec2 parts[4][2] = {{lo, {hi.x, holeLo.y}},
                                          {{lo.x, holeHi.y}, hi},
                                          {{lo.x, holeLo.y}, {holeLo.x, holeHi.y}},
                                          {{holeHi.x, holeLo.y}, {hi.x, holeHi.y}}};
                for (const auto& part : parts) pushUiQuad(d.uiVertices, q, part[0], part[1]);
                d.uiBatches.back().count += 4;
            } else {
                pushUiQuad(d.uiVertices, q, q.min, q.max);
                ++d.uiBatches.back().count;
            }
        }
        const size_t quads = d.uiVertices.size() / 4;
        glBindVertexArray(d.uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, d.uiVbo);
        if (quads > d.uiCapacity) {
            // In quads: 100 of them make room for 100 + 50 + 64 = 214.
            d.uiCapacity = quads + quads / 2 + 64;
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.uiCapacity * 4 * sizeof(UiVertex)), nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(d.uiVertices.size() * sizeof(UiVertex)), d.uiVertices.data());
        // The indices depend on the quad's number alone, so they are written for the whole
        // capacity and then stay until it grows.
        if (d.uiCapacity > d.uiIndexQuads) {
            std::vector<uint32_t> idx(d.uiCapacity * 6);
            for (size_t q = 0; q < d.uiCapacity; ++q) {
                const uint32_t b = uint32_t(q * 4);
                // Quad 2 owns vertices 8 to 11 and gets 8, 9, 10 and 8, 10, 11.
                const uint32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
                std::copy(quad, quad + 6, idx.begin() + std::ptrdiff_t(q * 6));
            }
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(),
                         GL_STATIC_DRAW);
            d.uiIndexQuads = d.uiCapacity;
        }
    }

    // Quads cover each other by their order in the list, so depth plays no part.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(d.uiProgram);
    glUniform2f(d.ui.screen, float(size_.x), float(size_.y));
    glUniform1i(d.ui.tex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(d.uiVao);
    for (const UiBatch& b : d.uiBatches) {
        const GLuint tex = b.texture ? textureFor(b.texture) : d.white;
        const Texture* t = TextureCache::instance().get(b.texture);
        // Textures marked pixelExact have no mipmaps and are shown unfiltered; others are
        // smoothed.
        glBindSampler(0, t && t->pixelExact ? d.samplerNearest : d.samplerClamp);
        glBindTexture(GL_TEXTURE_2D, tex);
        glUniform1i(d.ui.textured, tex != d.white);
        // GL takes the start as a byte offset: a batch that begins at quad 3 starts at 3 * 6 * 4 =
        // 72.
        glDrawElements(GL_TRIANGLES, b.count * 6, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(b.first) * 6 * sizeof(uint32_t)));
        ++d.drawCalls;
        d.triangles += long(b.count) * 2;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

void GlRenderer::render(const RenderInput& in) {
    Impl& d = *impl_;
    d.drawCalls = 0;
    d.triangles = 0;
    if (in.size.x <= 0 || in.size.y <= 0) return;  // minimised
    if (!ensureTargets(in.size)) {
        // No frame was drawn, so the numbers of the last one are not left standing.
        stats_ = RenderStats{};
        return;
    }
    // Kept for screenshot, which draws this input again.
    last_ = in;
    drawFrame(in);
    if (d.samples) resolve();
    haveFrame_ = true;
    // Taken after drawFrame, which adds to both counts as it goes.
    stats_ = RenderStats{d.drawCalls, d.triangles};
    // While the boot card shows, the scene's programs are built one a frame.
    if (!d.sceneReady && !batcher_.look().hasCamera) {
        // A failure is reported and does not stop the frame, which is already drawn. The same step
        // is tried again next time.
        std::string error;
        if (!buildScenePrograms(d.nextWarm + 1, error)) std::fprintf(stderr, "crudehaul: %s\n", error.c_str());
    }
}

void GlRenderer::resolve() {
    Impl& d = *impl_;
    const int w = size_.x, h = size_.y;
    if (d.resolveDirect) {
        // Samples resolve straight into the window.
        gl::clearErrors();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, d.msaaFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (glGetError() == GL_NO_ERROR) return;
        // The direct blit was refused, so the two-step way is used from here on, starting with
        // this same frame.
        d.resolveDirect = false;
    }
    if (!d.resolveFbo) {
        glGenFramebuffers(1, &d.resolveFbo);
        glGenRenderbuffers(1, &d.resolveColor);
    }
    GLint have = 0;
    glBindRenderbuffer(GL_RENDERBUFFER, d.resolveColor);
    // The renderbuffer itself remembers its size. A new one reports 0 and so gets its storage
    // here, as it does after the window changes size.
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &have);
    GLint haveH = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &haveH);
    if (have != w || haveH != h) {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, d.resolveFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, d.resolveColor);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.msaaFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.resolveFbo);
    // First the samples are resolved between equal formats and sizes. The second blit has no
    // samples left to resolve, so it may convert to the window's format.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.resolveFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws one frame into the window, the multisampled target or a screenshot's target. render and
// screenshot share it, so both pictures come from the same steps.
void GlRenderer::drawFrame(const RenderInput& in) {
    // An empty list for input without roots, static so that no vector is made per frame.
    static const std::vector<Object*> none;
    Impl& d = *impl_;
    // Comes first: the look, the groups and the draw order used below are its results.
    batcher_.gather(in.roots ? *in.roots : none, in.size);
    syncScene();

    const FrameLook& look = batcher_.look();
    bool scene = look.hasCamera;
    if (scene && !d.sceneReady) {
        std::string error;
        // All three steps at once, since the scene is needed now. If one fails, the frame goes on
        // with the UI alone.
        if (!buildScenePrograms(3, error)) {
            std::fprintf(stderr, "crudehaul: %s\n", error.c_str());
            scene = false;
        }
    }
    if (scene && d.shadows && look.shadows) drawShadows();
    // A screenshot's target comes before the multisampled one, so a shot is drawn without
    // multisampling.
    const GLuint target = d.captureFbo ? d.captureFbo : d.samples ? d.msaaFbo : 0;
    // Menus and cards have no scene to spare pixels on: they go straight in.
    if (scene && d.sceneSize != size_ && !d.sceneFbo && !d.sceneTargetRefused) makeSceneTarget();
    if (!scene) dropSceneTarget();
    const bool small = scene && d.sceneFbo;
    const glm::ivec2 at = small ? d.sceneSize : size_;
    glBindFramebuffer(GL_FRAMEBUFFER, small ? d.sceneFbo : target);
    glViewport(0, 0, at.x, at.y);
    glDisable(GL_SCISSOR_TEST);
    // glClear obeys the depth mask and the scissor, so both are set before it.
    glDepthMask(GL_TRUE);
    const vec3 clear = look.hasCamera ? look.fogColor : vec3(0.07f, 0.08f, 0.1f);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (scene) drawScene();
    if (scene && !d.particlesTried) {
        std::string error;
        // Set before the attempt, so a program that fails is reported once and not tried again
        // each frame.
        d.particlesTried = true;
        d.particles = GlParticles::create(gles_, d.cacheDir, error);
        if (!d.particles) std::fprintf(stderr, "crudehaul: %s\n", error.c_str());
    }
    // Particles last of the scene: blended over everything it drew.
    if (scene && d.particles)
        d.particles->draw(in.roots ? *in.roots : none, look, d.quality.tier, particleClock(), d.drawCalls, d.triangles);
    if (small) {
        // Stretched over the whole frame, so it needs no clearing of its own.
        // Each texel becomes a block of pixels, unfiltered: at half size the
        // blocks are 2x2 and edges stay sharp instead of blurring, and on a
        // software rasteriser the filter cost a tenth of the frame's CPU.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, d.sceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
        // A 640x360 scene on a 1280x720 window gives 2x2 blocks.
        glBlitFramebuffer(0, 0, at.x, at.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        // The UI is laid out in window pixels, so it gets the full viewport and stays sharp over a
        // scaled scene.
        glViewport(0, 0, size_.x, size_.y);
    }
    drawUi(in);
}

bool GlRenderer::screenshot(const std::string& file, std::string& error) {
    // Also false just after a change of size or tier, until render has drawn with the new targets.
    if (!haveFrame_) {
        error = file + ": " + (targetError_.empty() ? "no frame has been drawn yet" : targetError_);
        return false;
    }
    Impl& d = *impl_;
    const int w = size_.x, h = size_.y;
    // The window's picture is gone once shown: the same frame is drawn again
    // into a target made for the shot and freed after it.
    GLuint fbo = 0, color = 0, depth = 0;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The sizes are widened before multiplying, so a large picture does not overflow an int.
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
    if (complete) {
        const RenderStats keep = stats_;
        // Sends drawFrame to the shot's target and is cleared right after, or the next frame would
        // go to a deleted framebuffer.
        d.captureFbo = fbo;
        drawFrame(last_);
        d.captureFbo = 0;
        stats_ = keep;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    // Done before the check below, so the target is freed whether or not it was usable.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
    if (!complete) {
        error = file + ": cannot make a target for the screenshot";
        return false;
    }
    // GL rows start at the bottom; PNG rows at the top. The picture is opaque.
    std::vector<uint8_t> flipped(pixels.size());
    const size_t row = size_t(w) * 4;
    for (int y = 0; y < h; ++y) {
        // In a picture 720 rows high, GL's row 0 goes to row 719 and its row 719 to row 0.
        uint8_t* dst = flipped.data() + size_t(h - 1 - y) * row;
        std::memcpy(dst, pixels.data() + size_t(y) * row, row);
        // Alpha is the fourth byte of a pixel: bytes 3, 7, 11 and so on. Blending may have left
        // other values there.
        for (size_t x = 3; x < row; x += 4) dst[x] = 255;
    }
    return writePngFile(file, w, h, flipped.data(), int(row), error);
}

}  // namespace ch
