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

}  // namespace
}  // namespace engine::render
