#pragma once
// Process-wide time. Game time = real time x time scale.
namespace ch::Time {
float deltaTime();          // scaled time of this frame
float unscaledDeltaTime();  // real time of this frame
double time();              // scaled time since start
double realtimeSinceStart();
float timeScale();
void setTimeScale(float scale);
long frameCount();
// The frame being run, or -1 outside one: what is checked for change once in
// a frame (a road's points, the ground's inputs) need not be checked again
// in it. Outside a frame (tests, tools) every look checks.
long checkingFrame();
constexpr float fixedDeltaTime = 1.0f / 120.0f;
constexpr int maxFixedStepsPerFrame = 8;
}  // namespace ch::Time
