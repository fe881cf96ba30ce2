/*
 * Paces a loop against a schedule of deadlines: Wait sleeps until next_, moves it on by a period
 * and reports the time since last_. Time is read and slept through the TimeSource where its
 * members are set, otherwise through the steady clock.
 */
#include "engine/render/frame_limiter.h"

#include <thread>

namespace engine::render {

namespace {
// Needs target > 0, which callers check first; 60 gives about 16.67 ms.
FrameLimiter::Clock::duration Period(int target) {
  return std::chrono::duration_cast<FrameLimiter::Clock::duration>(std::chrono::duration<double>(1.0 / target));
}
}  // namespace

FrameLimiter::FrameLimiter(int targetFrameRate, TimeSource time) : time_(std::move(time)), target_(targetFrameRate) {}

void FrameLimiter::SetTargetFrameRate(int targetFrameRate) {
  if (targetFrameRate == target_) return;
  target_ = targetFrameRate;
  // The frame under way keeps its start; its end follows the new period.
  if (started_) next_ = last_ + (target_ > 0 ? Period(target_) : Clock::duration::zero());
}

FrameLimiter::Clock::time_point FrameLimiter::Now() const { return time_.now ? time_.now() : Clock::now(); }

void FrameLimiter::SleepUntil(Clock::time_point when) const {
  if (time_.sleepUntil) {
    time_.sleepUntil(when);
    return;
  }
  // Sleep coarsely, then spin the last stretch: sleep_until overshoots by up to a millisecond.
  const auto spinMargin = std::chrono::microseconds(1500);
  if (when - Clock::now() > spinMargin) std::this_thread::sleep_until(when - spinMargin);
  while (Clock::now() < when) std::this_thread::yield();
}

double FrameLimiter::Wait() {
  const auto now = Now();
  if (!started_) {
    started_ = true;
    last_ = now;
    next_ = target_ > 0 ? now + Period(target_) : now;
    return 0.0;
  }

  auto end = now;
  if (target_ > 0) {
    const auto period = Period(target_);
    if (now < next_) {
      SleepUntil(next_);
      end = Now();
      // Steps from the deadline, not from the wake-up time, so oversleeping does not add up over
      // frames.
      next_ += period;
    } else {
      // At 60, a frame 5 ms late keeps the old schedule and gets a shorter next slot; one 20 ms
      // late restarts from now.
      next_ = (now - next_ > period) ? now + period : next_ + period;
    }
  }
  const double elapsed = std::chrono::duration<double>(end - last_).count();
  last_ = end;
  return elapsed;
}

}  // namespace engine::render
