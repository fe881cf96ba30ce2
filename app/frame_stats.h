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
//
// Per frame (--frame-times FILE): each frame's work and where it went, one line a frame, for
// finding what the slow frames spend their time on:
//
//   stats.Add(started, parts);             // FrameParts: the window loop's and renderer's timings
//   stats.WriteFrames("frames.tsv", error);
//   // # frame  start_s  work_ms  events  game  submit  collect  scene  post   wait   present
//   // 812      13.520   9.210    0.020   3.100 0.900   0.200    3.500  0.300  0.400  0.500

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace app {

// Where one frame's work went, in milliseconds. Windowed, drawn one frame behind: post, wait
// and present are the frame before's (engine::render::RenderStats); headless all is `game`.
struct FrameParts {
  double events = 0;   // polling the window's events and feeding them to input
  double game = 0;     // the engine's frame, less the parts below
  double submit = 0;   // the render system handing its items to the renderer
  double collect = 0;  // the renderer culling and grouping them, and building shadow blobs
  double scene = 0;    // handing the scene's draw calls to the GL
  double post = 0;     // the same for the edge filter or resolve and the overlay
  double wait = 0;     // for the rasteriser to finish the frame before (--frame-times only)
  double present = 0;  // the swap
};

class FrameStats {
 public:
  using Clock = std::chrono::steady_clock;
  // One frame's slot at 60 frames per second, in milliseconds.
  static constexpr double kSlotMs = 1000.0 / 60.0;
  static constexpr double kHitchMs = 2.0 * kSlotMs;
  static constexpr double kSettleSeconds = 1.0;
  static constexpr std::size_t kHitchesListed = 5;  // the worst ones, by frame

  // A frame whose work was all game (headless).
  void Add(Clock::time_point started);
  void Add(Clock::time_point started, const FrameParts& parts);
  // A frame that started `startSeconds` after the first one (which starts at 0).
  void AddMs(double milliseconds, double startSeconds = 0.0);
  void AddMs(double milliseconds, double startSeconds, const FrameParts& parts);
  std::size_t Count() const { return samples_.size(); }

  // The one line --stats prints; "frame time: no frames measured" before the first frame.
  std::string Summary() const;
  // The hitches, the worst few by frame index (counted from 1), time since the first frame and
  // work time: "hitches: none over 33.3 ms after the first second" when there are none.
  std::string Hitches() const;
  // Every frame measured, one tab-separated line each after a header line (see above); false,
  // with `error` naming the file and why, when it cannot be written.
  bool WriteFrames(const std::string& path, std::string& error) const;

 private:
  std::vector<double> samples_;
  std::vector<FrameParts> parts_;
  std::vector<double> starts_;  // seconds since the first frame started
  Clock::time_point first_{};
};

}  // namespace app
