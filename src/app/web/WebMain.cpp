// The crudehaul page's program: the same game as the desktop's, run by the
// browser's animation callback. Saves live in IndexedDB, links open in a new
// tab, and quitting leaves the game for the page's goodbye screen.
#include <emscripten.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/Backends.h"
#include "app/GameLoop.h"
#include "app/RunStats.h"
#include "app/web/WebQuery.h"
#include "core/Engine.h"
#include "core/LoadError.h"
#include "core/PrefStore.h"
#include "core/render/RenderQuality.h"
#include "backends/sdl/SdlWindow.h"
#include "backends/sqlite/SqlitePrefStorage.h"
#include "core/ui/NoticeOverlay.h"
#include "core/ui/SaveNotice.h"
#include "backends/web/WebMotion.h"
#include "backends/web/WebSaveStorage.h"

namespace {

EM_JS(void, pageEvent, (const char* name, const char* detail), {
    if (Module.onGameEvent) Module.onGameEvent(UTF8ToString(name), UTF8ToString(detail));
});

// WebGL names itself "WebKit WebGL"; the GPU behind it is told only by an
// extension most browsers give (empty where it is refused).
EM_JS(char*, unmaskedRenderer, (), {
    var gl = typeof GLctx !== "undefined" ? GLctx : null;
    var ext = gl && gl.getExtension("WEBGL_debug_renderer_info");
    var name = ext ? gl.getParameter(ext.UNMASKED_RENDERER_WEBGL) : "";
    return name ? stringToNewUTF8(String(name)) : 0;
});

// Longer gaps than this (a stall, a debugger) run as this much game time.
constexpr double kLongestFrame = 0.1;

// Everything the running game holds; made once and kept for the page's life.
struct WebGame {
    ch::RunStats stats;
    std::unique_ptr<ch::PrefStore> prefs;
    ch::Backends backends;
    std::unique_ptr<ch::SaveNotice> saveNotice;
    std::unique_ptr<ch::Engine> engine;
    std::unique_ptr<ch::NoticeOverlay> notices;
    std::unique_ptr<ch::GameLoop> loop;
    double lastNow = -1;
    bool shown = false;
    bool over = false;
};
WebGame* game = nullptr;

void stop(const char* event, const std::string& detail) {
    game->over = true;
    emscripten_cancel_main_loop();
    pageEvent(event, detail.c_str());
}

void runFrame(double dt) {
    try {
        game->loop->frame(dt, dt);
    } catch (const ch::LoadError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        stop("crash", e.what());
        return;
    }
    if (!game->shown && game->engine->framesDrawn > 0) {
        game->shown = true;
        pageEvent("firstFrame", "");
    }
    if (game->engine->quitRequested) {
        game->prefs->flushNow();
        ch::WebSaveStorage::copyNow();
        stop("goodbye", "");
    }
}

void animationFrame() {
    if (game->over) return;
    const double now = emscripten_get_now() / 1000.0;
    const double dt = game->lastNow < 0 ? 1.0 / 60.0 : std::clamp(now - game->lastNow, 0.0, kLongestFrame);
    game->lastNow = now;
    runFrame(dt);
}

}  // namespace

extern "C" {

// The page calls this as it is hidden or left: one frame with no time, so the
// level sees the player gone (its pause panel, the sound at rest) as it does
// when the desktop window is minimised, then what is pending is saved.
EMSCRIPTEN_KEEPALIVE void crudehaul_flush() {
    if (!game || game->over) return;
    runFrame(0.0);
    game->prefs->flushNow();
    ch::WebSaveStorage::copyNow();
}

EMSCRIPTEN_KEEPALIVE void crudehaul_back() {
    if (game && !game->over) game->engine->queueBackKey();
}

EMSCRIPTEN_KEEPALIVE const char* crudehaul_query(const char* what, const char* arg) {
    static std::string answer;
    answer = game && game->engine ? ch::webQuery(*game->engine, what ? what : "", arg ? arg : "") : "null";
    return answer.c_str();
}

}  // extern "C"

int main() {
    // Only dates and characters follow the player's locale, as on the desktop.
    std::setlocale(LC_TIME, "");
    std::setlocale(LC_CTYPE, "");
    game = new WebGame();  // lives as long as the page
    try {
        game->prefs = ch::openPrefStore(ch::WebSaveStorage::folder() + "/prefs.sqlite3", [](auto file) {
            return std::make_unique<ch::WebSaveStorage>(std::move(file));
        });
    } catch (const ch::PrefError& e) {
        std::fprintf(stderr, "crudehaul: %s\n", e.what());
        pageEvent("crash", e.what());
        return 1;
    }
    // Opening may have set an unreadable save aside and begun a fresh one:
    // both go to the browser's storage now, not at the first change.
    ch::WebSaveStorage::copyNow();
    std::string error;
    if (!ch::createBackends(false, {1280, 720}, game->backends, error)) {
        std::fprintf(stderr, "crudehaul: %s\n", error.c_str());
        pageEvent("crash", error.c_str());
        return 1;
    }
    if (char* gpu = unmaskedRenderer()) {
        // The tier the desktop would pick for that GPU (low on a software
        // rasteriser, medium on a phone's); long frames still step it down.
        const ch::GpuKind kind = ch::classifyRenderer(gpu);
        std::printf("crudehaul: WebGL on %s\n", gpu);
        std::free(gpu);
        game->backends.renderer->setTier(ch::defaultTier(kind));
    }
    if (auto* window = dynamic_cast<ch::SdlWindow*>(game->backends.window.get()))
        window->setTiltSource([](ch::vec3& accel, ch::ScreenTurn& turn) {
            const auto g = ch::browserDeviceGravity();
            if (!g) return false;
            accel = *g;
            turn = ch::browserScreenTurn();
            return true;
        });

    ch::EngineConfig config;
    config.contentDir = "/content";
    game->saveNotice = std::make_unique<ch::SaveNotice>(*game->prefs);
    game->engine = std::make_unique<ch::Engine>(config, *game->prefs, std::move(game->backends.window),
                                                std::move(game->backends.renderer));
    game->engine->addOverlay(game->saveNotice.get());
    game->notices = std::make_unique<ch::NoticeOverlay>(*game->engine);
    game->engine->addOverlay(game->notices.get());
    game->engine->setPhysics(std::move(game->backends.physics));
    try {
        game->engine->start();
    } catch (const ch::LoadError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        pageEvent("crash", e.what());
        return 2;
    }
    // The browser paces the frames to the display; long frames step the tier down.
    game->loop = std::make_unique<ch::GameLoop>(*game->engine, game->backends, game->stats, false, 1.0 / 60.0, true);
    emscripten_set_main_loop(animationFrame, 0, false);
    return 0;
}
