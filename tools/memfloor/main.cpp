// The memory floor: what an SDL2 window with a GL context and one cleared
// frame costs under this machine's driver, with nothing of the game in it.
// It opens the window as the game does (the same subsystems, the same context
// and the same rasteriser threads), so the game's figures less these are the
// game's own. It holds the window for a while, so the bench script can sample
// it from outside as it samples the game, then prints its own figures.
//   crudehaul_memfloor [--size WxH] [--seconds S]
#include <SDL.h>

#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using ClearColorFn = void (*)(float, float, float, float);
using ClearFn = void (*)(unsigned);
constexpr unsigned kColorBufferBit = 0x4000, kDepthBufferBit = 0x100;

// The game tells Mesa's software rasteriser how many processors it may use
// (one thread each); the floor must start the same threads.
void fitSoftwareRasteriserThreads() {
    if (std::getenv("LP_NUM_THREADS")) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return;
    setenv("LP_NUM_THREADS", std::to_string(CPU_COUNT(&set)).c_str(), 0);
}

bool makeContext(SDL_Window*& window, SDL_GLContext& context, bool gles, int w, int h) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    window = SDL_CreateWindow("memfloor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return false;
    context = SDL_GL_CreateContext(window);
    if (context) return true;
    SDL_DestroyWindow(window);
    window = nullptr;
    return false;
}

std::string statusLine() {
    std::ifstream f("/proc/self/status");
    std::string key, value, out;
    while (f >> key >> value) {
        if (key == "VmRSS:" || key == "RssAnon:" || key == "RssFile:")
            out += (out.empty() ? "" : ", ") + key.substr(0, key.size() - 1) + " " + value + " KiB";
        f.ignore(256, '\n');
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    int w = 1280, h = 720;
    double seconds = 2;
    for (int i = 1; i < argc; ++i) {
        const bool more = i + 1 < argc;
        if (std::strcmp(argv[i], "--size") == 0 && more && std::sscanf(argv[i + 1], "%dx%d", &w, &h) == 2 && w > 0 &&
            h > 0) {
            ++i;
        } else if (std::strcmp(argv[i], "--seconds") == 0 && more && std::sscanf(argv[i + 1], "%lf", &seconds) == 1 &&
                   seconds >= 0 && seconds < 3600) {
            ++i;
        } else {
            std::fprintf(stderr, "crudehaul_memfloor: bad option '%s' (usage: [--size WxH] [--seconds S])\n", argv[i]);
            return 2;
        }
    }
    fitSoftwareRasteriserThreads();
    // The subsystems the game's window opens.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
        std::fprintf(stderr, "crudehaul_memfloor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (!makeContext(window, context, true, w, h) && !makeContext(window, context, false, w, h)) {
        std::fprintf(stderr, "crudehaul_memfloor: no GL ES 3.0 or GL 3.3 window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    auto clearColor = reinterpret_cast<ClearColorFn>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<ClearFn>(SDL_GL_GetProcAddress("glClear"));
    if (!clearColor || !clear) {
        std::fprintf(stderr, "crudehaul_memfloor: no glClear in this GL\n");
        return 1;
    }
    clearColor(0.06f, 0.11f, 0.17f, 1.0f);
    clear(kColorBufferBit | kDepthBufferBit);
    SDL_GL_SwapWindow(window);
    const Uint64 end = SDL_GetTicks64() + Uint64(seconds * 1000);
    while (SDL_GetTicks64() < end) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_Delay(20);
    }
    std::printf("memfloor: %s\n", statusLine().c_str());
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
