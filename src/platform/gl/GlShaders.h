#pragma once
// Shader sources, written once for GLSL ES 3.00 and GLSL 3.30 core: the
// version header is chosen at run time from the context.
#include <string>

#include "platform/gl/GlApi.h"

namespace ch::gl {

struct ShaderSources {
    static const char* meshVertex;
    static const char* meshFragment;
    static const char* depthVertex;
    static const char* depthFragment;
    static const char* skyVertex;
    static const char* skyFragment;
    static const char* uiVertex;
    static const char* uiFragment;
};

// "#version 300 es" (with default precisions) or "#version 330 core".
std::string shaderHeader(bool gles);
// Compiles and links; 0 with the driver's log in `error` on failure.
GLuint buildProgram(bool gles, const char* vertex, const char* fragment, const char* label, std::string& error);

}  // namespace ch::gl
