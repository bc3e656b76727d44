#pragma once

#include <cstdint>

namespace engine {

// Game time, kept in whole microseconds so that fixed steps add up exactly (250 steps are 5 s).
// Game time counts seconds since the game started, scaled by the time scale; it does not restart on
// a scene load. Inside a fixed step, Now() is the fixed clock, advanced one step at a time.
class Time {
 public:
  static constexpr int64_t kTicksPerSecond = 1'000'000;
  static constexpr int64_t kFixedStepTicks = 20'000;  // 0.02 s, 50 steps per second
  static constexpr int kMaxFixedStepsPerFrame = 8;

  static int64_t ToTicks(double seconds) {
    return static_cast<int64_t>(seconds * kTicksPerSecond + (seconds >= 0 ? 0.5 : -0.5));
  }
  static double ToSeconds(int64_t ticks) { return static_cast<double>(ticks) / kTicksPerSecond; }

  // Seconds of game time: the fixed clock inside a fixed step, the frame's time otherwise.
  double Now() const { return ToSeconds(NowTicks()); }
  int64_t NowTicks() const { return inFixedStep_ ? fixedTicks_ : frameTicks_; }
  // Game time of the current frame, also inside a fixed step.
  double FrameTime() const { return ToSeconds(frameTicks_); }
  // Seconds of game time this frame added (0 before the first frame).
  float DeltaTime() const { return static_cast<float>(ToSeconds(deltaTicks_)); }
  float FixedDeltaTime() const { return static_cast<float>(ToSeconds(kFixedStepTicks)); }
  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  bool InFixedStep() const { return inFixedStep_; }
  int64_t FrameCount() const { return frameCount_; }
  int64_t FixedStepCount() const { return fixedStepCount_; }
  // Wall-clock seconds fed to the scene, unscaled.
  double RealTime() const { return realSeconds_; }

 private:
  friend class Scene;
  int64_t frameTicks_ = 0;
  int64_t fixedTicks_ = 0;
  int64_t deltaTicks_ = 0;
  int64_t accumulator_ = 0;
  int64_t frameCount_ = 0;
  int64_t fixedStepCount_ = 0;
  double realSeconds_ = 0;
  double scaleRemainder_ = 0;
  float timeScale_ = 1.0f;
  bool inFixedStep_ = false;
};

}  // namespace engine
