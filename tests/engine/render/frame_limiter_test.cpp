#include "engine/render/frame_limiter.h"

#include <thread>

#include <gtest/gtest.h>

namespace engine::render {
namespace {

// Only lower bounds: a loaded machine may make frames longer, never shorter. The k-th frame
// after the first ends no earlier than k periods after it.
TEST(FrameLimiter, HoldsFramesToTheTargetRate) {
  FrameLimiter limiter(50);
  EXPECT_EQ(limiter.Wait(), 0.0);
  const auto start = FrameLimiter::Clock::now();
  double total = 0.0;
  for (int k = 1; k <= 5; ++k) {
    total += limiter.Wait();
    EXPECT_GE(std::chrono::duration<double>(FrameLimiter::Clock::now() - start).count(), 0.02 * k - 0.001);
  }
  EXPECT_GE(total, 0.099);
}

TEST(FrameLimiter, RestartsTheScheduleAfterALongFrame) {
  FrameLimiter limiter(50);
  limiter.Wait();
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  EXPECT_GE(limiter.Wait(), 0.12);  // the late frame returns at once ...
  EXPECT_GE(limiter.Wait(), 0.019); // ... and the next one gets a whole slot again
}

// A clock the test drives: a frame's work advances it by hand, a sleep jumps to its end.
struct FakeClock {
  FrameLimiter::Clock::time_point now{std::chrono::seconds(100)};
  int sleeps = 0;
  FrameLimiter::TimeSource Source() {
    return {[this] { return now; },
            [this](FrameLimiter::Clock::time_point until) {
              ++sleeps;
              if (until > now) now = until;
            }};
  }
  void Work(double seconds) {
    now += std::chrono::duration_cast<FrameLimiter::Clock::duration>(std::chrono::duration<double>(seconds));
  }
};

// A loop sets the rate every frame, as the window loop does: that must not restart the
// schedule, or frames never wait and each reports zero.
TEST(FrameLimiter, SettingTheSameRateEveryFrameKeepsPacing) {
  FakeClock clock;
  FrameLimiter limiter(60, clock.Source());
  EXPECT_EQ(limiter.Wait(), 0.0);
  const auto start = clock.now;
  for (int k = 1; k <= 6; ++k) {
    clock.Work(0.004);  // a frame much faster than its slot
    limiter.SetTargetFrameRate(60);
    EXPECT_NEAR(limiter.Wait(), 1.0 / 60.0, 1e-6) << "frame " << k;
  }
  EXPECT_EQ(clock.sleeps, 6);
  EXPECT_NEAR(std::chrono::duration<double>(clock.now - start).count(), 0.1, 1e-6);
}

// The time a frame reports is its real duration, so the game's speed does not depend on the
// frame rate: slow frames report their length, a new rate paces from the frame under way.
TEST(FrameLimiter, ReportsEachFramesRealDuration) {
  struct Case {
    int rate;
    double work;
    double expected;
  };
  for (const Case& c : {Case{60, 0.005, 1.0 / 60.0}, Case{60, 0.05, 0.05}, Case{30, 0.005, 1.0 / 30.0},
                        Case{0, 0.007, 0.007}}) {
    SCOPED_TRACE(c.rate);
    SCOPED_TRACE(c.work);
    FakeClock clock;
    FrameLimiter limiter(60, clock.Source());
    limiter.Wait();
    limiter.SetTargetFrameRate(c.rate);
    double total = 0.0;
    for (int k = 0; k < 4; ++k) {
      clock.Work(c.work);
      const double frame = limiter.Wait();
      EXPECT_NEAR(frame, c.expected, 1e-6);
      total += frame;
    }
    EXPECT_NEAR(total, 4 * c.expected, 1e-5);
  }
}

}  // namespace
}  // namespace engine::render
