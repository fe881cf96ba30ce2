#pragma once
// MomentShots: --shots DIR. Watches a run from outside, as RunReport does, and writes a PNG of
// the frame just drawn at each moment a reviewer wants to see, named by frame and moment:
//
//   000046-start-panel.png     the level start dialog, once it has popped in
//   000201-first-swallow.png   the first prop swallowed
//   000412-growth-1.png        each growth, half-way through the growth tween (the stage reached)
//   000733-first-hole.png      the first hole the tornado falls into
//   001210-wall-rising.png     the end wall raising its blocks
//   001262-spit.png            the props flying onto the wall
//   001410-result-shot.png     the result camera on the wall, once it has blended in
//   001570-success-dialog.png  the success (or fail-dialog) dialog, once it has popped in
//
// Each moment is shot once per run (a growth once per stage reached); with several runs each
// run shoots its own. The moments come from what the game already shows: the level manager's
// events, the game manager's stage, the dialogs and the live camera in the scene, and the end
// block's log lines ("Wall created", "Spitting ..."). The game knows nothing of this.
//
// The shot is read from the framebuffer in the frame's end phase, after the frame is drawn and
// before the window loop presents it, so it needs the window's renderer (an offscreen one when
// headless). A shot that cannot be written is reported once on standard error; the run goes on.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace engine::render {
class Renderer;
}

namespace app {

class MomentShots : public engine::EngineSystem {
 public:
  // Frames after a moment's cue before its shot, so that what it starts can be seen.
  static constexpr int kGrowthDelay = 45;     // half the growth tween (1.5 s)
  static constexpr int kWallDelay = 40;
  static constexpr int kSpitDelay = 90;     // the first props on their way to the wall
  static constexpr int kResultDelay = 75;     // the result camera's blend (1 s), and a little
  static constexpr int kSettledFrames = 5;    // a dialog's panel still at full size
  static constexpr int kStartPanelLatest = 40;  // the start panel is shot by then at the latest

  MomentShots(engine::Engine& engine, engine::render::Renderer& renderer, std::filesystem::path folder);
  ~MomentShots() override;

  // The files written so far, in order.
  const std::vector<std::filesystem::path>& written() const { return written_; }

  void OnInput() override;
  void OnEndOfFrame() override;
  void OnShutdown() override;

 private:
  struct Run;
  class LogCues;
  void Begin();
  void Watch(Run& run);
  void Schedule(Run& run, const std::string& moment, int delay);
  void Write(const std::string& moment);

  engine::Engine& engine_;
  engine::render::Renderer& renderer_;
  std::filesystem::path folder_;
  bool writeFailed_ = false;
  std::vector<std::filesystem::path> written_;
  std::shared_ptr<Run> run_;
  std::shared_ptr<LogCues> cues_;
};

}  // namespace app
