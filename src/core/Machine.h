#pragma once
// What the machine gives the game: memory to hand back and processors to use.
// Declared by the core, implemented by the os/ backend.

namespace ch {

// Hands freed heap pages back to the system. Parsing a big scene leaves tens
// of megabytes freed but resident in the parsing thread's heap; the engine
// calls this after parses, scene loads and songs let go (Engine::frame).
void returnFreedMemory();

// How many processors this process may run on (its affinity, where the
// system has one), at least 1.
unsigned usableProcessors();

// False where the game runs on one thread (the browser build): work meant for
// the background then runs on the main thread when it is needed.
bool threadsAvailable();

}  // namespace ch
