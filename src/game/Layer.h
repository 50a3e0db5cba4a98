#pragma once
// The game's components: the app and the tests include them, the core never does.
#ifndef CRUDEHAUL_LAYER_GAME
#error "src/game/ holds the game's components: the core and the backends never include them"
#endif
