#pragma once
// FrameLimiter: keeps a loop at a target frame rate by sleeping out the rest of each frame's
// time slot, and says how long each frame really took. With vsync on the swap already waits;
// the limiter then only matters when the target is below the display rate or vsync is
// unavailable (offscreen contexts and virtual displays have none).
//
//   FrameLimiter limiter(60);
//   double frameTime = limiter.Wait();               // 0: the first call only starts the clock
//   loop { run a frame of frameTime; limiter.SetTargetFrameRate(fps); frameTime = limiter.Wait(); }
//
// Setting the rate it already has changes nothing, so a loop may set it every frame.

#include <chrono>
#include <functional>

namespace engine::render {

class FrameLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  // The limiter's view of time; tests give it a clock they drive. Empty members mean the
  // steady clock and a sleep that is exact to a few microseconds.
  struct TimeSource {
    std::function<Clock::time_point()> now;
    std::function<void(Clock::time_point)> sleepUntil;
  };

  // targetFrameRate <= 0 means unlimited: Wait returns at once.
  explicit FrameLimiter(int targetFrameRate = 60, TimeSource time = {});

  // A new rate starts a new schedule from the next Wait; the current rate is kept as it runs.
  void SetTargetFrameRate(int targetFrameRate);
  int TargetFrameRate() const { return target_; }

  // Blocks until the current frame's slot is over; returns the real seconds since the previous
  // call returned (0 on the first call). A loop that falls more than one frame behind does
  // not try to catch up: the schedule restarts from now.
  double Wait();

 private:
  Clock::time_point Now() const;
  void SleepUntil(Clock::time_point when) const;

  TimeSource time_;
  int target_ = 60;
  bool started_ = false;
  Clock::time_point last_{};
  Clock::time_point next_{};
};

}  // namespace engine::render
