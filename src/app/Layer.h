#pragma once
// The program itself: main(), its options, the backends it picks and the run loop.
#ifndef CRUDEHAUL_LAYER_APP
#error "src/app/ is the program: nothing else includes it"
#endif
