/*
 * Builds the GLSL for objects, shadow depth, sky and UI, and turns a vertex and fragment pair into
 * a linked GL program. The mesh sources are joined from shared pieces of text during static
 * initialisation, and ShaderSources exposes them as C strings without a version line. link() puts
 * shaderHeader() in front of both stages, compiles them and links; buildProgram() does no more
 * than that. buildCachedProgram() derives a key from the driver, the build and the sources, tries
 * a saved binary under that key, and otherwise links and saves a new one. Building a program or a
 * key needs a current GL context.
 */
#include "backends/gl/GlShaders.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "backends/gl/ProgramBinaryFile.h"

namespace ch::gl {

namespace {
// Road markings painted over a road's surface: centre dashes, edge lines.
const std::string kRoadMarkings = R"(
float band(float d, float halfWidth) {
    float w = max(fwidth(d), 1e-4);
    return 1.0 - smoothstep(halfWidth - w, halfWidth + w, abs(d));
}

vec3 painted(vec3 surface) {
    if (vParams.x <= 0.5 || vBaseUv.x < 0.0) return surface;
    float width = vParams.y;
    float across = (vBaseUv.x - 0.5) * width;
    float along = vBaseUv.y * width / 9.0;
    float f = fract(along);
    float fw = max(fwidth(along), 1e-4);
    float dash = smoothstep(0.0, fw, f) * (1.0 - smoothstep(0.5 - fw, 0.5, f));
    float centre = band(across, 0.1) * dash;
    float edge = band(abs(across) - (width * 0.5 - 0.5), 0.09);
    return mix(surface, vMark.rgb, max(centre, edge) * vMark.a);
}
)";

// Sky light from above, a darker bounce from the ground below; and how much
// fog a point `dist` away takes. Both tiers light with these, per pixel or
// per vertex.
const std::string kLightCurves = R"(
vec3 skyAmbient(vec3 ambient, vec3 n) { return mix(ambient * 0.6, ambient, n.y * 0.5 + 0.5); }
float fogAmount(float dist, vec2 fogRange) {
    float f = clamp((dist - fogRange.x) / max(fogRange.y - fogRange.x, 0.01), 0.0, 1.0);
    return f * f * (3.0 - 2.0 * f);
}
)";

// What a mesh fragment program receives of the surface.
const std::string kSurfaceInputs = R"(
in vec2 vUv;
in vec2 vBaseUv;
in vec4 vColor;
in vec4 vMark;
flat in vec4 vParams;
)";

// The inputs every mesh program reads, and what it passes on of the surface.
const std::string kMeshInputs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iUv;
layout(location = 10) in vec4 iParams;
out vec2 vUv;
out vec2 vBaseUv;
out vec4 vColor;
out vec4 vMark;
flat out vec4 vParams;
// Inverse transpose of rotation * scale, without inverting a matrix.
vec3 worldNormal(mat4 m) {
    vec3 s2 = vec3(dot(m[0].xyz, m[0].xyz), dot(m[1].xyz, m[1].xyz), dot(m[2].xyz, m[2].xyz));
    return mat3(m) * (aNormal / max(s2, vec3(1e-8)));
}
// Texture coordinates, colour and the road pattern's inputs.
void passSurface() {
    vUv = aUv * iUv.zw + iUv.xy;
    vBaseUv = aUv;
    // Road pattern: the instance colour is the paint, the vertices carry the surface.
    vColor = iParams.x > 0.5 ? aColor : aColor * iColor;
    vMark = iColor;
    vParams = iParams;
}
)";

// Objects: per-instance matrix, colour, uv transform and surface pattern.
const std::string kMeshVertex = kMeshInputs + R"(
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uCamPosV;
out float vDist;
out vec3 vNormal;
out vec4 vShadow;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 world = m * vec4(aPos, 1.0);
    // Fog by distance, measured per vertex: one value to interpolate, not three.
    vDist = length(world.xyz - uCamPosV);
    vNormal = worldNormal(m);
    // Looked up a little off the surface, so faces do not shadow themselves.
    vShadow = uLightViewProj * vec4(world.xyz + normalize(vNormal) * 0.08, 1.0);
    passSurface();
    gl_Position = uViewProj * world;
}
)";

// The per-pixel lit mesh program around its shadow lookup.
std::string meshFragment(const std::string& shadowLookup) {
    // shadowLookup is a run of GLSL statements pasted into sunlight(): it may read p, the point in
    // shadow map coordinates from 0 to 1, and must declare `float lit`, which the line after it
    // uses. kSurfaceInputs has to come before kRoadMarkings, because painted() reads vParams,
    // vBaseUv and vMark. The shadow weakens over the outer fifth of the map: at p.x = 0.95 edge is
    // 0.9, smoothstep gives 0.5, and the shadow has half of uShadowStrength. Points outside the
    // map or beyond its depth count as lit.
    return R"(
uniform sampler2D uTex;
uniform bool uTextured;
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform vec3 uCamPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFog;
in float vDist;
in vec3 vNormal;
in vec4 vShadow;
)" + kSurfaceInputs + kLightCurves + R"(
layout(location = 0) out vec4 fragColor;

// Sunlight reaching this point: 1 lit, 0 in shadow; fades out at the map's edge.
float sunlight() {
    if (uShadowStrength <= 0.0) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    float edge = max(abs(p.x - 0.5), abs(p.y - 0.5)) * 2.0;
    if (edge >= 1.0 || p.z >= 1.0) return 1.0;
)" + shadowLookup + R"(
    return mix(1.0, lit, uShadowStrength * (1.0 - smoothstep(0.8, 1.0, edge)));
}
)" + kRoadMarkings + R"(
void main() {
    // Plain batches skip the texture: a software rasteriser pays for every
    // fetch, and a select would fetch anyway.
    vec4 base = vColor;
    if (uTextured) base *= texture(uTex, vUv);
    base.rgb = painted(base.rgb);
    vec3 n = normalize(vNormal);
    float sun = max(dot(n, -uSunDir), 0.0) * sunlight();
    vec3 lit = base.rgb * (skyAmbient(uAmbient, n) + uSunColor * sun);
    fragColor = vec4(mix(lit, uFogColor, fogAmount(vDist, uFog)), base.a);
}
)";
}

// Four filtered taps around the point: edges a couple of texels soft.
const std::string kMeshFragment = meshFragment(R"(
    vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
    float lit = 0.0;
    lit += texture(uShadowMap, vec3(p.xy + vec2(-0.75, -0.75) * texel, p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(0.75, -0.75) * texel, p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(-0.75, 0.75) * texel, p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(0.75, 0.75) * texel, p.z));
    lit *= 0.25;
)");

// One filtered tap (the sampler's own 2x2 comparison): a quarter of the
// lookups, for a rasteriser that pays for each of them.
const std::string kMeshOneTapFragment = meshFragment(R"(
    float lit = texture(uShadowMap, p);
)");

// The low tier's objects: no shadows, and the sun, sky light and fog worked
// out at the vertices, so a pixel costs a colour, the markings and a mix.
const std::string kMeshLitVertex = kMeshInputs + R"(
uniform mat4 uViewProj;
uniform vec3 uCamPosV;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec2 uFog;
out vec3 vLight;
out float vFog;
)" + kLightCurves + R"(
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 world = m * vec4(aPos, 1.0);
    vec3 n = normalize(worldNormal(m));
    float sun = max(dot(n, -uSunDir), 0.0);
    vLight = skyAmbient(uAmbient, n) + uSunColor * sun;
    vFog = fogAmount(length(world.xyz - uCamPosV), uFog);
    passSurface();
    gl_Position = uViewProj * world;
}
)";

// Pairs with kMeshLitVertex, which supplies vLight and vFog. The markings are painted before the
// light is applied, so paint and road surface are lit alike. They stay in the pixel stage because
// they need fwidth(), which vertex shaders lack, and because a line is far thinner than a
// triangle: with a road width of 8 the edge lines lie 3.5 from the middle and reach 0.09 to either
// side.
const std::string kMeshLitFragment = R"(
uniform sampler2D uTex;
uniform bool uTextured;
uniform vec3 uFogColor;
in vec3 vLight;
in float vFog;
)" + kSurfaceInputs + R"(
layout(location = 0) out vec4 fragColor;
)" + kRoadMarkings + R"(
void main() {
    vec4 base = vColor;
    if (uTextured) base *= texture(uTex, vUv);
    fragColor = vec4(mix(painted(base.rgb) * vLight, uFogColor, vFog), base.a);
}
)";

}  // namespace

// These five pointers look into the joined strings above, which are filled while this file's
// statics are initialised, in order of definition. The strings therefore have to stay above these
// lines, and a static initialiser in another file must not rely on the pointers. The strings are
// const and live until the program exits, so the pointers stay valid while it runs.
const char* ShaderSources::meshVertex = kMeshVertex.c_str();
const char* ShaderSources::meshFragment = kMeshFragment.c_str();
const char* ShaderSources::meshOneTapFragment = kMeshOneTapFragment.c_str();
const char* ShaderSources::meshLitVertex = kMeshLitVertex.c_str();
const char* ShaderSources::meshLitFragment = kMeshLitFragment.c_str();

// The sun's depth for shadows: positions only.
const char* ShaderSources::depthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0));
}
)";

// The constant colour carries no information: the depth comes from the position that depthVertex
// put out, without any help from this stage.
const char* ShaderSources::depthFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vec4(1.0);
}
)";

// One triangle over the whole screen, on the far plane: drawn after the
// scene, it shades only the pixels the scene left empty.
const char* ShaderSources::skyVertex = R"(
uniform mat4 uInvViewProj;
out vec4 vFar;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    // The far-plane point under each corner, before the divide: it varies
    // linearly across the screen, so it is interpolated exactly.
    vFar = uInvViewProj * vec4(p, 1.0, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* ShaderSources::skyFragment = R"(
uniform vec3 uCamPos;
uniform vec3 uSkyTop;
uniform vec3 uHorizon;
uniform vec3 uFogColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform bool uClouds;
in vec4 vFar;
layout(location = 0) out vec4 fragColor;

float hash(vec2 p) {
    return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}
float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), f.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), f.x),
               f.y);
}

void main() {
    vec3 dir = normalize(vFar.xyz / vFar.w - uCamPos);
    float e = dir.y;
    vec3 col = e > 0.0 ? mix(uHorizon, uSkyTop, sqrt(clamp(e, 0.0, 1.0)))
                       : mix(uHorizon, uFogColor, clamp(-e * 8.0, 0.0, 1.0));
    // Soft fair-weather clouds on a plane high above.
    if (uClouds && e > 0.02) {
        vec2 p = dir.xz / e * 1.6;
        float c = noise(p) * 0.55 + noise(p * 2.1 + 3.7) * 0.3 + noise(p * 4.3 + 9.1) * 0.15;
        c = smoothstep(0.56, 0.8, c) * smoothstep(0.02, 0.25, e);
        col = mix(col, mix(uHorizon, vec3(1.0), 0.75), c * 0.8);
    }
    float s = max(dot(dir, -uSunDir), 0.0);
    // The glow as s^10 by squaring; the disc (s^900) is nothing below 0.99.
    float s2 = s * s, s8 = s2 * s2 * s2 * s2;
    float glow = s8 * s2 * 0.15;
    float disc = s > 0.99 ? pow(s, 900.0) * 1.5 : 0.0;
    col += uSunColor * (disc + glow);
    fragColor = vec4(col, 1.0);
}
)";

// Reads no vertex attributes: everything follows from gl_VertexID, so the draw must have exactly
// kCols * kRows * 6 = 2304 vertices, the value of kSkyGridVertices. Vertex 152 is cell 25, corner
// 2: column 1, row 1, dx = dy = 1, which puts p at about (-0.833, -0.75). Leaving a cell out is
// decided from its four corners, so all six vertices agree; z = 2 with w = 1 lies outside the clip
// volume. kFogOnly sits just below -0.125, where the gradient has become pure fog colour, and at
// sun = 0.7 the glow is under half a percent of uSunColor.
const char* ShaderSources::skyGridVertex = R"(
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
uniform vec3 uSkyTop;
uniform vec3 uHorizon;
uniform vec3 uFogColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec3 vColor;
const int kCols = 24;
const int kRows = 16;
// Below this the sky is the fog's colour, which the frame was cleared to.
const float kFogOnly = -0.13;
vec3 direction(vec2 p) {
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    return normalize(far.xyz / far.w - uCamPos);
}
void main() {
    int cell = gl_VertexID / 6;
    int corner = gl_VertexID - cell * 6;
    // Two triangles a cell: (0,0) (1,0) (1,1) and (0,0) (1,1) (0,1).
    int dx = (corner == 1 || corner == 2 || corner == 4) ? 1 : 0;
    int dy = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
    vec2 cellAt = vec2(float(cell - (cell / kCols) * kCols), float(cell / kCols));
    vec2 size = vec2(2.0 / float(kCols), 2.0 / float(kRows));
    vec2 lo = cellAt * size - 1.0;
    vec2 p = lo + vec2(float(dx), float(dy)) * size;
    vec3 dir = direction(p);
    float e = dir.y;
    // A cell wholly in the fog and far from the sun's glow is left out (its
    // triangles collapse), so the ground under it is not tested against it
    // pixel by pixel. Cells are small: their corners bound them.
    float top = -1.0, sun = 0.0;
    for (int i = 0; i < 4; ++i) {
        vec3 d = direction(lo + vec2(float(i & 1), float(i >> 1)) * size);
        top = max(top, d.y);
        sun = max(sun, dot(d, -uSunDir));
    }
    if (top < kFogOnly && sun < 0.7) {
        vColor = vec3(0.0);
        gl_Position = vec4(0.0, 0.0, 2.0, 1.0);
        return;
    }
    vec3 col = e > 0.0 ? mix(uHorizon, uSkyTop, sqrt(clamp(e, 0.0, 1.0)))
                       : mix(uHorizon, uFogColor, clamp(-e * 8.0, 0.0, 1.0));
    float s = max(dot(dir, -uSunDir), 0.0);
    float s2 = s * s, s8 = s2 * s2 * s2 * s2;
    vColor = col + uSunColor * (s8 * s2 * 0.15);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The colour is blended between the grid's corners by the rasteriser, so both stages must agree on
// a smooth vColor; the UI shaders use the same name with flat.
const char* ShaderSources::skyGridFragment = R"(
in vec3 vColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// UI quads in window pixels, rounded by a distance to the rect's corners.
const char* ShaderSources::uiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec3 aRect;
layout(location = 5) in vec4 aClip;
layout(location = 6) in float aClipRadius;
uniform vec2 uScreen;
out vec2 vUv;
flat out vec4 vColor;
out vec2 vLocal;
flat out vec3 vRect;
out vec2 vScreen;
flat out vec4 vClip;
flat out float vClipRadius;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vRect = aRect;
    vScreen = aPos;
    vClip = aClip;
    vClipRadius = aClipRadius;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// vRect holds the half size in xy and the corner radius in z; a radius of 0 skips the rounding.
// vClip is a rectangle as min and max corner in window pixels, and one whose z is not above its x
// means no clipping. Both radii are capped at the smaller half size, or the inner box would turn
// inside out. Coverage falls from 1 to 0 over one pixel around the edge: with h = (10, 5), r = 2
// and p = (10, 0) the distance is 0 and alpha is halved. The flat inputs come from one vertex per
// triangle, so a quad's vertices should carry equal values.
const char* ShaderSources::uiFragment = R"(
uniform sampler2D uTex;
uniform bool uTextured;
in vec2 vUv;
flat in vec4 vColor;
in vec2 vLocal;
flat in vec3 vRect;
in vec2 vScreen;
flat in vec4 vClip;
flat in float vClipRadius;
layout(location = 0) out vec4 fragColor;
// Signed distance from p to the edge of a rounded rect of half size h, corner radius r.
float roundedBox(vec2 p, vec2 h, float r) {
    vec2 q = abs(p) - (h - vec2(r));
    return length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
    // A branch, not a select: untextured quads must not pay for a fetch.
    vec4 c = vColor;
    if (uTextured) c *= texture(uTex, vUv);
    float r = min(vRect.z, min(vRect.x, vRect.y));
    if (r > 0.0) c.a *= clamp(0.5 - roundedBox(vLocal, vRect.xy, r), 0.0, 1.0);
    if (vClip.z > vClip.x) {
        vec2 h = (vClip.zw - vClip.xy) * 0.5;
        float d = roundedBox(vScreen - (vClip.xy + h), h, min(vClipRadius, min(h.x, h.y)));
        c.a *= clamp(0.5 - d, 0.0, 1.0);
    }
    fragColor = c;
}
)";

// The version line has to be the first thing in a shader, so callers put this in front of the
// source. GLSL ES gives fragment shaders no default precision for float, hence the precision
// lines; the desktop form does without. programBinaryKey() hashes this text too, so a change here
// also retires saved binaries.
std::string shaderHeader(bool gles) {
    return gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
}

namespace {
// Returns a shader that the caller must delete, or 0 with the label, the stage and the driver's
// log in `error`. On success `error` is left as it was. Any kind other than GL_VERTEX_SHADER is
// called a fragment shader in the message.
GLuint compile(GLenum kind, const std::string& source, const char* label, std::string& error) {
    GLuint s = glCreateShader(kind);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one element, zero filled: if the driver reports a log length of 0, log.data()
        // still points at an empty, terminated string.
        std::vector<char> log(size_t(std::max(len, 1)));
        glGetShaderInfoLog(s, GLsizei(log.size()), nullptr, log.data());
        error = std::string(label) + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                " shader does not compile: " + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

namespace {
// Compiles both stages behind the same header and links them; the caller owns the returned
// program. On any failure it returns 0 with the reason in `error`, and whatever shaders and
// program were made up to then are deleted. `retrievable` asks the driver to keep the binary ready
// for glGetProgramBinary().
GLuint link(bool gles, const char* vertex, const char* fragment, const char* label, bool retrievable,
            std::string& error) {
    const std::string header = shaderHeader(gles);
    GLuint vs = compile(GL_VERTEX_SHADER, header + vertex, label, error);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, header + fragment, label, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // The hint only counts for a link that comes after it, so it has to be set before
    // glLinkProgram().
    if (retrievable) glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(p);
    // Deleting an attached shader only marks it: it goes away together with the program. Doing
    // this before the status check covers the failure path as well.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(size_t(std::max(len, 1)));
        glGetProgramInfoLog(p, GLsizei(log.size()), nullptr, log.data());
        error = std::string(label) + " shader program does not link: " + log.data();
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// glGetString() returns null on an error, such as when no context is current, and a std::string
// must not be made from null; the text is then empty.
std::string glText(GLenum name) {
    const char* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "";
}
}  // namespace

GLuint buildProgram(bool gles, const char* vertex, const char* fragment, const char* label, std::string& error) {
    return link(gles, vertex, fragment, label, false, error);
}

// Each hashBytes() call goes on from the previous result, so key.sources equals one hash over
// header, vertex and fragment text laid end to end. The header is included because the same
// sources are compiled under two different version lines. The driver's strings are read from the
// context that is current now.
ProgramBinaryKey programBinaryKey(bool gles, const char* vertex, const char* fragment) {
    const std::string header = shaderHeader(gles);
    ProgramBinaryKey key{glText(GL_VENDOR), glText(GL_RENDERER), glText(GL_VERSION), gameBuildId(), 0};
    key.sources = hashBytes(header.data(), header.size());
    key.sources = hashBytes(vertex, std::strlen(vertex), key.sources);
    key.sources = hashBytes(fragment, std::strlen(fragment), key.sources);
    return key;
}

// Goes from the saved file to a fresh link to saving the result. Trouble with the cache does not
// fail the call: it returns 0 only when compiling or linking fails, with the reason in `error`.
// The caller owns the program. `source` may be null; otherwise it tells which way the program came
// about.
GLuint buildCachedProgram(bool gles, const char* vertex, const char* fragment, const char* label,
                          const std::string& cacheDir, std::string& error, ProgramSource* source) {
    if (source) *source = ProgramSource::Compiled;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    // A driver may support no binary formats at all. Then there is nothing to load or save, and
    // the program is linked without the hint.
    if (cacheDir.empty() || formats <= 0) return link(gles, vertex, fragment, label, false, error);

    const ProgramBinaryKey key = programBinaryKey(gles, vertex, fragment);
    const std::string file = programCacheFile(cacheDir, label, key);

    bool hadFile = false;
    // A missing file is the normal first run: the stream does not open, hadFile stays false and
    // nothing is printed.
    if (std::ifstream in(file, std::ios::binary); in) {
        hadFile = true;
        // The extra parentheses around the first iterator keep this from being read as a function
        // declaration.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        uint32_t format = 0;
        std::vector<uint8_t> blob;
        std::string why;
        const ProgramBinaryFit fit = decodeProgramBinary(bytes, key, format, blob, why);
        // Old GL errors are cleared first, so that the glGetError() below speaks only of the calls
        // made in this block.
        if (fit == ProgramBinaryFit::Fits) {
            // The driver has the last word: it may still refuse its own binary.
            gl::clearErrors();
            GLuint p = glCreateProgram();
            glProgramBinary(p, GLenum(format), blob.data(), GLsizei(blob.size()));
            GLint ok = 0;
            glGetProgramiv(p, GL_LINK_STATUS, &ok);
            // Two checks, because a refusal can show in two ways: a binary that no longer suits
            // the driver leaves the link status false, while an unknown format raises a GL error.
            if (ok && glGetError() == GL_NO_ERROR) {
                if (source) *source = ProgramSource::Cache;
                return p;
            }
            // `fit` is still Fits at this point, so the message below is printed with this reason
            // before the sources are compiled.
            glDeleteProgram(p);
            why = "refused by the driver that made it";
        }
        // Another key's file is routine (it is simply made again); a file of
        // this very driver and build that does not load is worth a word.
        if (fit != ProgramBinaryFit::OtherKey)
            std::fprintf(stderr, "crudehaul: shader cache %s: %s; compiling again\n", file.c_str(), why.c_str());
    }

    GLuint p = link(gles, vertex, fragment, label, true, error);
    if (!p) return 0;
    // Rebuilt means that a file was there but could not be used, for whatever reason; without a
    // file the value stays Compiled.
    if (source && hadFile) *source = ProgramSource::Rebuilt;
    GLint length = 0;
    glGetProgramiv(p, GL_PROGRAM_BINARY_LENGTH, &length);
    // From here on the program is complete, and each early return only gives up saving it. A
    // length of 0 means the driver has no binary to offer.
    if (length <= 0) return p;
    std::vector<uint8_t> blob(static_cast<size_t>(length));
    GLenum format = 0;
    GLsizei got = 0;
    glGetProgramBinary(p, length, &got, &format, blob.data());
    // The driver reports how many bytes it really wrote; cutting the buffer to that keeps unused
    // bytes out of the file and its checksum.
    blob.resize(size_t(std::max(got, 0)));
    if (blob.empty()) return p;
    // Written beside and renamed over, so a reader never sees half a file.
    std::error_code ec;
    // The result is not checked here: if the directory cannot be made, opening the temporary file
    // fails and the stream test below catches it.
    std::filesystem::create_directories(cacheDir, ec);
    // The process id keeps two running games from writing to the same temporary file: process 1234
    // writes to the final name plus ".tmp1234".
    const std::string tmp = file + ".tmp" + std::to_string(::getpid());
    {
        // The inner block ends the stream's life, which flushes and closes the file before it is
        // renamed.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        const std::string bytes = encodeProgramBinary(key, uint32_t(format), blob);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) {
            std::filesystem::remove(tmp, ec);
            return p;
        }
    }
    // The temporary file lies in the same directory, so the rename stays within one file system
    // and replaces an existing file in one step. Old files are pruned only after it succeeds, so a
    // failed save does not cost the entries already there.
    std::filesystem::rename(tmp, file, ec);
    if (ec) std::filesystem::remove(tmp, ec);
    else pruneProgramCache(cacheDir, label, key);
    return p;
}

}  // namespace ch::gl
