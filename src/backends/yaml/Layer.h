#pragma once
// The yaml-cpp backend (content files): only its own code, the app and its tests may include this folder.
#ifndef CRUDEHAUL_LAYER_YAML
#error "src/backends/yaml/ is a backend: only the app, that backend and its own tests include it; the core and the game reach it through the core's interfaces"
#endif
