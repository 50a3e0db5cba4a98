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
constexpr float fixedDeltaTime = 1.0f / 120.0f;
constexpr int maxFixedStepsPerFrame = 8;
}  // namespace ch::Time
