#pragma once
// Shader sources, written once for GLSL ES 3.00 and GLSL 3.30 core: the
// version header is chosen at run time from the context.
#include "backends/gl/Layer.h"

#include <string>

#include "backends/gl/GlApi.h"
#include "backends/gl/ProgramBinaryFile.h"

namespace ch::gl {

struct ShaderSources {
    static const char* meshVertex;
    static const char* meshFragment;
    // The same with one shadow tap instead of four.
    static const char* meshOneTapFragment;
    // The same objects lit per vertex and without shadows.
    static const char* meshLitVertex;
    static const char* meshLitFragment;
    static const char* depthVertex;
    static const char* depthFragment;
    static const char* skyVertex;
    static const char* skyFragment;
    // The same sky without clouds or the sun's disc, its colours worked out
    // at the corners of a coarse grid: a software rasteriser's pixels then
    // cost next to nothing. Drawn with kSkyGridVertices vertices.
    static const char* skyGridVertex;
    static const char* skyGridFragment;
    static constexpr int kSkyGridVertices = 24 * 16 * 6;
    static const char* uiVertex;
    static const char* uiFragment;
};

// "#version 300 es" (with default precisions) or "#version 330 core".
std::string shaderHeader(bool gles);
// Compiles and links; 0 with the driver's log in `error` on failure.
GLuint buildProgram(bool gles, const char* vertex, const char* fragment, const char* label, std::string& error);

// As buildProgram, but first tries the driver's binary saved in `cacheDir`
// by an earlier run of this build on the same driver, and saves a fresh one
// after compiling. A file that does not fit (another driver, build or
// sources) is never loaded: it is rebuilt and written again, quietly. Only a
// file of this key that is damaged or that the driver refuses is reported.
enum class ProgramSource { Compiled, Cache, Rebuilt };
// What a program's cached binary must match: the current context's driver,
// this build of the game, and the sources with their version header.
ProgramBinaryKey programBinaryKey(bool gles, const char* vertex, const char* fragment);
GLuint buildCachedProgram(bool gles, const char* vertex, const char* fragment, const char* label,
                          const std::string& cacheDir, std::string& error, ProgramSource* source = nullptr);

}  // namespace ch::gl
