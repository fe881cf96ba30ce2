#pragma once
// FrameStats: the work time of each frame, summed up at quit (--stats).
//
//   app::FrameStats stats;
//   loop { auto started = FrameStats::Clock::now(); run and draw a frame; stats.Add(started); wait; }
//   std::puts(stats.Summary().c_str());
//   // "frame time: median 2.41 ms, p99 6.02 ms, worst 9.87 ms, 0 frames over 16.7 ms"
//   std::puts(stats.Hitches().c_str());
//   // "hitches: 1 frame over 33.3 ms after the first second: frame 812 at 13.52 s took 41.20 ms"
//
// A frame's work time is what the loop spent on it, not counting the wait for the next frame's
// slot: in a window the events, the frame, its drawing and the swap; headless the frame alone.
// A frame is "over" when its work took longer than one slot at 60 frames per second. The
// median and the 99th percentile are the nearest-rank ones of the frames measured. A hitch is
// a frame that took longer than two slots and started a second or more after the first frame
// (loading and the first frame's warm-up come before that).

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace app {

class FrameStats {
 public:
  using Clock = std::chrono::steady_clock;
  // One frame's slot at 60 frames per second, in milliseconds.
  static constexpr double kSlotMs = 1000.0 / 60.0;
  static constexpr double kHitchMs = 2.0 * kSlotMs;
  static constexpr double kSettleSeconds = 1.0;
  static constexpr std::size_t kHitchesListed = 5;  // the worst ones, by frame

  void Add(Clock::time_point started);
  // A frame that started `startSeconds` after the first one (which starts at 0).
  void AddMs(double milliseconds, double startSeconds = 0.0);
  std::size_t Count() const { return samples_.size(); }

  // The one line --stats prints; "frame time: no frames measured" before the first frame.
  std::string Summary() const;
  // The hitches, the worst few by frame index (counted from 1), time since the first frame and
  // work time: "hitches: none over 33.3 ms after the first second" when there are none.
  std::string Hitches() const;

 private:
  std::vector<double> samples_;
  std::vector<double> starts_;  // seconds since the first frame started
  Clock::time_point first_{};
};

}  // namespace app
