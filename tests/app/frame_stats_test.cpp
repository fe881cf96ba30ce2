// The --stats lines: the frame-time summary and the hitches after the first second.
#include <gtest/gtest.h>

#include "app/frame_stats.h"

namespace {

TEST(FrameStats, SummaryCountsFramesOverOneSlot) {
  app::FrameStats stats;
  EXPECT_EQ(stats.Summary(), "frame time: no frames measured");
  for (double ms : {10.0, 12.0, 16.0, 17.0, 40.0}) stats.AddMs(ms);
  EXPECT_EQ(stats.Summary(), "frame time: median 16.00 ms, p99 40.00 ms, worst 40.00 ms, 2 frames over 16.7 ms");
}

TEST(FrameStats, HitchesSkipTheFirstSecondAndNameTheWorstByFrame) {
  app::FrameStats stats;
  EXPECT_EQ(stats.Hitches(), "hitches: none over 33.3 ms after the first second");
  // Frame 1 (the warm-up) and frame 2 fall in the first second; 33.3 ms itself is no hitch.
  stats.AddMs(900.0, 0.0);
  stats.AddMs(50.0, 0.95);
  stats.AddMs(33.3, 1.0);
  EXPECT_EQ(stats.Hitches(), "hitches: none over 33.3 ms after the first second");
  stats.AddMs(41.25, 1.5);
  EXPECT_EQ(stats.Hitches(), "hitches: 1 frame over 33.3 ms after the first second: frame 4 at 1.50 s took 41.25 ms");
  // Seven hitches: the five worst, listed in frame order.
  for (double ms : {34.0, 60.0, 35.0, 70.0, 80.0, 90.0}) stats.AddMs(ms, 2.0 + static_cast<double>(stats.Count()));
  EXPECT_EQ(stats.Hitches(),
            "hitches: 7 frames over 33.3 ms after the first second, the worst 5: frame 4 at 1.50 s took 41.25 ms, "
            "frame 6 at 7.00 s took 60.00 ms, frame 8 at 9.00 s took 70.00 ms, frame 9 at 10.00 s took 80.00 ms, "
            "frame 10 at 11.00 s took 90.00 ms");
}

}  // namespace
