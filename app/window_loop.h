#pragma once
// WindowLoop: the windowed run of tornado. It owns the SDL window (540 x 960, resizable, high
// DPI) with its OpenGL context and the renderer, and runs the engine's frames in it:
//
//   std::string error;
//   auto window = app::WindowLoop::Open({}, error);           // before the engine: it outlives it
//   if (!window) { print error; exit 3; }
//   ...engine, content; AppContext{..., .renderer = &window->renderer()}; AddModuleSystems...
//   return window->Run(engine, frames, stopFlag);
//
// Each frame: poll the window's events; feed them to the engine's Input system; turn minimise,
// focus loss and the mobile background event into Engine::NotifyPause(true), and restore,
// focus and foreground into NotifyPause(false), once per change; a close (or the stop flag, or
// the game's RequestQuit) ends the loop with NotifyQuit and exit code 0. The frame's time is
// the real time since the last one (the engine caps the game time a frame adds at 1/3 s), so
// the game's speed does not depend on the frame rate; frames are paced to
// Time::TargetFrameRate() (60 when unset), set anew whenever that changes; while
// minimised or in the background no frames run. The render system and the UI get the
// drawable size every frame (the window may be resized).
//
// Recording (options.recorder) and replay (options.replay): see the options' comments and
// app/recording.h.
//
// Screenshots (options.screenshotPath): `frames` frames are drawn, each exactly 1/60 s and
// without waiting, and the last one is written as a PNG before it is shown. options.fixedSteps
// runs every frame so without a screenshot (moment shots, app/moment_shots.h). With
// options.offscreen the context is SDL's offscreen video driver on EGL: no display is needed.
//
// F11, or Enter with Alt held, toggles fullscreen (the desktop's size, borderless); not in a
// replay. With options.placementStore the window opens at the size, place and fullscreen
// state it had when the last run ended (app/window_memory.h), and stores them anew as the
// loop ends.
//
// Frame times (options.frameStats): each frame's work, from its events to its swap, not the
// wait for the next slot, and where it went (app/frame_stats.h); with options.measureParts the
// renderer also tells the wait for the rasteriser apart from the post pass and the swap
// (Renderer::MeasureParts).

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/frame_limiter.h"

namespace engine {
class Engine;
class PreferenceStore;
namespace render {
class Renderer;
}
}  // namespace engine

namespace app {

class FrameStats;
class Recorder;
class ReplayPlayer;

struct WindowOptions {
  std::string screenshotPath;  // empty: no screenshot
  bool offscreen = false;      // SDL's offscreen driver (EGL) instead of a window on a display
  bool fixedSteps = false;     // every frame exactly 1/60 s, without waiting (implied by a screenshot)
  FrameStats* frameStats = nullptr;  // told each frame's work time; null: not measured
  bool measureParts = false;
  // Where the window's size, place and fullscreen state are kept between launches; null: the
  // window opens at 540 x 960, centred, and nothing is kept. Must outlive the loop.
  engine::PreferenceStore* placementStore = nullptr;
  engine::render::FrameLimiter::TimeSource clock;  // empty: the steady clock (tests drive their own)
  // Recording: told of every pause notification the loop makes.
  Recorder* recorder = nullptr;
  // Replay: the frames' lengths, pauses and screen sizes come from the recording, the window's
  // own input and focus changes are ignored (a close still ends the run), frames run even when
  // minimised, and the run ends at the recorded end.
  ReplayPlayer* replay = nullptr;
};

class WindowLoop {
 public:
  // Opens the window and its GL context and initialises the renderer; null, with `error`
  // saying which step failed and why, when there is no display or no GL 3.3 context.
  static std::unique_ptr<WindowLoop> Open(const WindowOptions& options, std::string& error);
  ~WindowLoop();
  WindowLoop(const WindowLoop&) = delete;
  WindowLoop& operator=(const WindowLoop&) = delete;

  engine::render::Renderer& renderer();
  // "OpenGL 4.5 (Core Profile) Mesa ... on llvmpipe, video driver offscreen"
  const std::string& Description() const;

  // Runs frames until the window closes, the game quits, `stop` is set or `frames` frames have
  // run (frames < 0: no limit). Returns the exit code: 0, or 2 when the screenshot cannot be
  // written (the message is on standard error).
  int Run(engine::Engine& engine, int64_t frames, const std::atomic<bool>& stop);

 private:
  struct Impl;
  explicit WindowLoop(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace app
