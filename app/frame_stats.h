#pragma once
// FrameStats: the work time of each frame, summed up at quit (--stats).
//
//   app::FrameStats stats;
//   loop { auto started = FrameStats::Clock::now(); run and draw a frame; stats.Add(started); wait; }
//   std::puts(stats.Summary().c_str());
//   // "frame time: median 2.41 ms, p99 6.02 ms, worst 9.87 ms, 0 frames over 16.7 ms"
//
// A frame's work time is what the loop spent on it, not counting the wait for the next frame's
// slot: in a window the events, the frame, its drawing and the swap; headless the frame alone.
// A frame is "over" when its work took longer than one slot at 60 frames per second. The
// median and the 99th percentile are the nearest-rank ones of the frames measured.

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

  void Add(Clock::time_point started) { AddMs(std::chrono::duration<double, std::milli>(Clock::now() - started).count()); }
  void AddMs(double milliseconds) { samples_.push_back(milliseconds); }
  std::size_t Count() const { return samples_.size(); }

  // The one line --stats prints; "frame time: no frames measured" before the first frame.
  std::string Summary() const;

 private:
  std::vector<double> samples_;
};

}  // namespace app
