/*
 * Turns one table of GL functions into a set of function pointers in ch::gl, so that a call such
 * as glClear(...) goes through a pointer filled in at run time and not through a linked symbol.
 * The table is a macro that takes another macro and applies it to a list of type and name pairs;
 * here that yields the extern declarations. load has to succeed on a current context before the
 * pointers are called, and loaded lets later code check that it did. clearErrors goes with
 * glGetError: it empties the error flags before a group of calls whose outcome will be read.
 */
#pragma once
// The GL ES 3.0 entry points the renderer uses, loaded at run time from the
// context (ES 3.0, or desktop GL 3.3 core which has the same calls). Code in
// gl/ calls them unqualified inside namespace ch::gl.
#include "backends/gl/Layer.h"

// Must stand before the include. With it set to 0, gl3.h gives the constants, types and PFN
// pointer types but no function prototypes. A GL call that is not in the table below then fails to
// compile, where a prototype would let it through to the linker.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

#include <string>

// X is called with the pointer type from gl3.h and the function's name. To add a function, add a
// row here: the declaration below follows from it. Each row but the last ends in a backslash, so a
// new last row must leave its own off and give one to the row before. Adding a row also raises
// what the renderer asks of a driver, since load reports failure for the first name it cannot
// find, even if the function is seldom called.
#define CH_GL_FUNCTIONS(X)                                               \
    X(PFNGLGETSTRINGPROC, glGetString)                                   \
    X(PFNGLGETINTEGERVPROC, glGetIntegerv)                               \
    X(PFNGLGETERRORPROC, glGetError)                                     \
    X(PFNGLVIEWPORTPROC, glViewport)                                     \
    X(PFNGLSCISSORPROC, glScissor)                                       \
    X(PFNGLCLEARCOLORPROC, glClearColor)                                 \
    X(PFNGLCLEARPROC, glClear)                                           \
    X(PFNGLENABLEPROC, glEnable)                                         \
    X(PFNGLDISABLEPROC, glDisable)                                       \
    X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)                   \
    X(PFNGLDEPTHMASKPROC, glDepthMask)                                   \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc)                                   \
    X(PFNGLCULLFACEPROC, glCullFace)                                     \
    X(PFNGLFRONTFACEPROC, glFrontFace)                                   \
    X(PFNGLCREATESHADERPROC, glCreateShader)                             \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                             \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                           \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                               \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                     \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                             \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                           \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                             \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                               \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                             \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                   \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                           \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                 \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                 \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                                   \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                                   \
    X(PFNGLUNIFORM2FPROC, glUniform2f)                                   \
    X(PFNGLUNIFORM3FPROC, glUniform3f)                                   \
    X(PFNGLUNIFORM4FPROC, glUniform4f)                                   \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                     \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                 \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                           \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                                 \
    X(PFNGLBUFFERDATAPROC, glBufferData)                                 \
    X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                           \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                       \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                 \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                       \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)       \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)               \
    X(PFNGLVERTEXATTRIBDIVISORPROC, glVertexAttribDivisor)               \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays)                                 \
    X(PFNGLDRAWELEMENTSPROC, glDrawElements)                             \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, glDrawElementsInstanced)           \
    X(PFNGLGENTEXTURESPROC, glGenTextures)                               \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                         \
    X(PFNGLBINDTEXTUREPROC, glBindTexture)                               \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                           \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                 \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                           \
    X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap)                         \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei)                               \
    X(PFNGLGENSAMPLERSPROC, glGenSamplers)                               \
    X(PFNGLDELETESAMPLERSPROC, glDeleteSamplers)                         \
    X(PFNGLBINDSAMPLERPROC, glBindSampler)                               \
    X(PFNGLSAMPLERPARAMETERIPROC, glSamplerParameteri)                   \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                       \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                 \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                       \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)       \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)         \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                     \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)               \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                     \
    X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)               \
    X(PFNGLGETRENDERBUFFERPARAMETERIVPROC, glGetRenderbufferParameteriv) \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, glRenderbufferStorageMultisample) \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                       \
    X(PFNGLREADBUFFERPROC, glReadBuffer)                                 \
    X(PFNGLREADPIXELSPROC, glReadPixels)                                 \
    X(PFNGLPOLYGONOFFSETPROC, glPolygonOffset)                           \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)             \
    X(PFNGLDRAWBUFFERSPROC, glDrawBuffers)                               \
    X(PFNGLCOLORMASKPROC, glColorMask)                                   \
    X(PFNGLGETPROGRAMBINARYPROC, glGetProgramBinary)                     \
    X(PFNGLPROGRAMBINARYPROC, glProgramBinary)                           \
    X(PFNGLPROGRAMPARAMETERIPROC, glProgramParameteri)

namespace ch::gl {

// X(PFNGLCLEARPROC, glClear) becomes "extern PFNGLCLEARPROC glClear;". Because of extern these are
// declarations without storage: one source file has to define the pointers, or the program does
// not link. The helper is undefined right after use so that it does not leak into including files,
// while CH_GL_FUNCTIONS stays defined and can be expanded again with another X.
#define CH_GL_DECLARE(type, name) extern type name;
CH_GL_FUNCTIONS(CH_GL_DECLARE)
#undef CH_GL_DECLARE

// Loads every entry point through `getProc` (SDL_GL_GetProcAddress). False
// with the name of the first one missing.
bool load(void* (*getProc)(const char*), std::string& error);
// The gate for code that is about to make its first GL call. GlRenderer::create asks it before it
// constructs anything and turns a false into an error message, since calling through a pointer
// that was not filled in is undefined behaviour.
bool loaded();

// Reads away the error flags left from earlier calls, so the next check sees
// only its own. Bounded: a lost context may keep reporting.
void clearErrors();

}  // namespace ch::gl
