#pragma once
// The operating system backend (opener, clock, machine): only its own code, the app and its tests may include this folder.
#ifndef CRUDEHAUL_LAYER_OS
#error "src/backends/os/ is a backend: only the app, that backend and its own tests include it; the core and the game reach it through the core's interfaces"
#endif
