#include "engine/render/frame_limiter.h"

#include <thread>

namespace engine::render {

FrameLimiter::FrameLimiter(int targetFrameRate) { SetTargetFrameRate(targetFrameRate); }

void FrameLimiter::SetTargetFrameRate(int targetFrameRate) {
  target_ = targetFrameRate;
  started_ = false;
}

double FrameLimiter::Wait() {
  const auto now = Clock::now();
  if (!started_) {
    started_ = true;
    last_ = now;
    next_ = now;
    if (target_ > 0) next_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target_));
    return 0.0;
  }

  auto end = now;
  if (target_ > 0) {
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target_));
    if (now < next_) {
      // Sleep coarsely, then spin the last stretch: sleep_until overshoots by up to a millisecond.
      const auto spinMargin = std::chrono::microseconds(1500);
      if (next_ - now > spinMargin) std::this_thread::sleep_until(next_ - spinMargin);
      while (Clock::now() < next_) std::this_thread::yield();
      end = Clock::now();
      next_ += period;
    } else {
      end = now;
      next_ = (now - next_ > period) ? now + period : next_ + period;
    }
  }
  const double elapsed = std::chrono::duration<double>(end - last_).count();
  last_ = end;
  return elapsed;
}

}  // namespace engine::render
