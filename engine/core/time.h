#pragma once
// Time as the frame loop keeps it. Scaled time drives gameplay, routines' WaitSeconds, physics
// and scaled tweens; unscaled time drives UI animations and real-time waits.

#include <cstdint>

namespace engine {

class Time {
 public:
  static constexpr float kFixedDeltaTime = 0.02f;   // one physics step
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;
  static constexpr double kHeadlessFrame = 1.0 / 60.0;

  // Scaled seconds of this frame (capped at 1/3 s before scaling); inside a physics step,
  // the step length.
  float DeltaTime() const { return inFixedStep_ ? kFixedDeltaTime : deltaTime_; }
  float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
  // The real seconds this frame was run with, exactly as the frame loop gave them (a negative
  // or non-finite length counts as 0), before the cap: what a recording of the run keeps.
  double RealDeltaTime() const { return realDeltaTime_; }
  float FixedDeltaTime() const { return kFixedDeltaTime; }
  // Scaled seconds since start; inside a physics step, the time of that step.
  double GameTime() const { return inFixedStep_ ? fixedTime_ : gameTime_; }
  double UnscaledTime() const { return unscaledTime_; }
  double FixedTime() const { return fixedTime_; }
  float TimeScale() const { return timeScale_; }
  // Negative or non-finite scales are refused (kept at the old value).
  void SetTimeScale(float scale);
  int64_t FrameCount() const { return frameCount_; }
  // Frames per second the windowed loop aims at; -1 = the platform default (60).
  int TargetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  bool InFixedStep() const { return inFixedStep_; }

 private:
  friend class Engine;
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  double realDeltaTime_ = 0.0;
  double gameTime_ = 0.0;
  double unscaledTime_ = 0.0;
  double fixedTime_ = 0.0;
  double accumulator_ = 0.0;
  float timeScale_ = 1.0f;
  int64_t frameCount_ = 0;
  int targetFrameRate_ = -1;
  bool inFixedStep_ = false;
};

}  // namespace engine
