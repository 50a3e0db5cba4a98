/*
 * Holds the GL entry points as pointers, null until `load` fills them through the caller's lookup.
 */
#include "backends/gl/GlApi.h"

namespace ch::gl {

#define CH_GL_DEFINE(type, name) type name = nullptr;
CH_GL_FUNCTIONS(CH_GL_DEFINE)
#undef CH_GL_DEFINE

namespace {
bool g_loaded = false;
}

// Stops at the first name not found, leaving earlier pointers set.
bool load(void* (*getProc)(const char*), std::string& error) {
#define CH_GL_LOAD(type, name)                                    \
    name = reinterpret_cast<type>(getProc(#name));                \
    if (!name) {                                                  \
        error = "the GL driver lacks " #name;                     \
        return false;                                             \
    }
    CH_GL_FUNCTIONS(CH_GL_LOAD)
#undef CH_GL_LOAD
    g_loaded = true;
    return true;
}

bool loaded() { return g_loaded; }

// Each glGetError call takes one error; the cap of eight ends the loop if errors never stop.
void clearErrors() {
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace ch::gl
