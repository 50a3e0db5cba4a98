#pragma once
// The browser backend (emscripten): only its own code, the app and its tests may include this folder.
#ifndef CRUDEHAUL_LAYER_WEB
#error "src/backends/web/ is a backend: only the app, that backend and its own tests include it; the core and the game reach it through the core's interfaces"
#endif
