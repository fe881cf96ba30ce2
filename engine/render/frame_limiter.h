#pragma once
// FrameLimiter: keeps a loop at a target frame rate by sleeping out the rest of each frame's
// time slot. With vsync on the swap already waits; the limiter then only matters when the
// target is below the display rate or vsync is unavailable (offscreen contexts have none).

#include <chrono>

namespace engine::render {

class FrameLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  // targetFrameRate <= 0 means unlimited: Wait returns at once.
  explicit FrameLimiter(int targetFrameRate = 60);

  void SetTargetFrameRate(int targetFrameRate);
  int TargetFrameRate() const { return target_; }

  // Blocks until the current frame's slot is over; returns the seconds since the previous
  // call returned (0 on the first call). A loop that falls more than one frame behind does
  // not try to catch up: the schedule restarts from now.
  double Wait();

 private:
  int target_ = 60;
  bool started_ = false;
  Clock::time_point last_{};
  Clock::time_point next_{};
};

}  // namespace engine::render
