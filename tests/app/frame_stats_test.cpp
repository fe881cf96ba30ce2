// The --stats lines: the frame-time summary and the hitches after the first second.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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

// --frame-times: a header, then each frame's start, work and parts; a headless frame's work
// is all game. A file that cannot be made is an error naming it.
TEST(FrameStats, WritesEachFrameWithItsParts) {
  app::FrameStats stats;
  stats.AddMs(2.5, 0.0);
  app::FrameParts parts;
  parts.events = 0.1;
  parts.game = 3.0;
  parts.submit = 0.5;
  parts.collect = 0.25;
  parts.scene = 2.0;
  parts.post = 0.3;
  parts.wait = 1.5;
  parts.present = 0.4;
  stats.AddMs(8.125, 0.0167, parts);
  const auto path = std::filesystem::temp_directory_path() / "frame_stats_test_frames.tsv";
  std::string error;
  ASSERT_TRUE(stats.WriteFrames(path.string(), error)) << error;
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_EQ(text.str(),
            "# frame\tstart_s\twork_ms\tevents\tgame\tsubmit\tcollect\tscene\tpost\twait\tpresent\n"
            "1\t0.000\t2.500\t0.000\t2.500\t0.000\t0.000\t0.000\t0.000\t0.000\t0.000\n"
            "2\t0.017\t8.125\t0.100\t3.000\t0.500\t0.250\t2.000\t0.300\t1.500\t0.400\n");
  std::filesystem::remove(path);

  const std::string nowhere = (std::filesystem::temp_directory_path() / "no-such-folder" / "frames.tsv").string();
  EXPECT_FALSE(stats.WriteFrames(nowhere, error));
  EXPECT_NE(error.find(nowhere), std::string::npos) << error;
}

}  // namespace
