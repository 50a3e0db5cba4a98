/*
 * Gives the rest of the game the current engine's clocks; the two frame queries also answer when
 * there is no engine, with 0 and -1.
 */
#include "core/Time.h"

#include "core/Engine.h"

namespace ch::Time {
float deltaTime() { return Engine::current().deltaTime; }
float unscaledDeltaTime() { return Engine::current().unscaledDeltaTime; }
double time() { return Engine::current().time; }
double realtimeSinceStart() { return Engine::current().realtime; }
float timeScale() { return Engine::current().timeScale; }
// A negative scale is stored as 0, so it stops game time.
void setTimeScale(float scale) { Engine::current().timeScale = scale < 0 ? 0 : scale; }
long frameCount() {
    Engine* e = Engine::currentOrNull();
    return e ? e->frameCount : 0;
}
long checkingFrame() {
    Engine* e = Engine::currentOrNull();
    return e && e->inFrame ? e->frameCount : -1;
}
}  // namespace ch::Time
