#include "app/window_loop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fmt/format.h>

#include "app/frame_stats.h"
#include "app/recording.h"
#include "app/window_memory.h"
#include "engine/core/log.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/frame_limiter.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/ui/ui_system.h"

namespace app {

namespace {
constexpr int kDefaultFrameRate = 60;
}  // namespace

struct WindowLoop::Impl {
  WindowOptions options;
  engine::render::Window window;
  engine::render::Renderer renderer;
  std::vector<engine::render::PlatformEvent> events;
  WindowPlacement windowed;  // the size and place out of fullscreen, as last seen
  // Frames after a toggle in which the window's size is not noted: the desktop may take a few
  // frames to give the window back its own size.
  static constexpr int kSettleFrames = 30;
  int settling = 0;

  // Toggles fullscreen on F11 or Alt+Enter among the frame's events.
  void ToggleFullscreenOnRequest() {
    using engine::render::Key;
    for (const auto& event : events) {
      if (event.type != engine::render::PlatformEventType::KeyDown || event.repeat) continue;
      if (event.key == Key::F11 || (event.key == Key::Return && event.alt)) {
        const bool on = !window.IsFullscreen();
        if (!window.SetFullscreen(on)) {
          engine::log::Warning(on ? "tornado: the window was refused fullscreen" : "tornado: the window cannot leave fullscreen");
          continue;
        }
        // Back to the window's own size and place (not every desktop restores them).
        if (!on) {
          window.SetSize(windowed.size);
          if (windowed.position) window.SetPosition(*windowed.position);
        }
        settling = kSettleFrames;
      }
    }
  }
  // Notes the window's size and place while it is a window: what the next launch opens at.
  void NotePlacement() {
    if (settling > 0) {
      --settling;
      return;
    }
    if (window.IsFullscreen()) return;
    windowed.size = window.Size();
    windowed.position = window.Position();
  }
};

WindowLoop::WindowLoop(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WindowLoop::~WindowLoop() = default;

std::unique_ptr<WindowLoop> WindowLoop::Open(const WindowOptions& options, std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->options = options;
  engine::render::WindowSettings settings;  // 540 x 960 points, resizable, high DPI
  settings.offscreen = options.offscreen;
  settings.vsync = options.screenshotPath.empty() && !options.fixedSteps;
  if (options.placementStore != nullptr) {
    std::string problem;
    impl->windowed = LoadWindowPlacement(*options.placementStore, problem);
    if (!problem.empty()) engine::log::Warning("tornado: " + problem);
    settings.width = impl->windowed.size.x;
    settings.height = impl->windowed.size.y;
    settings.position = impl->windowed.position;
    settings.fullscreen = impl->windowed.fullscreen;
  }
  if (auto status = impl->window.Open(settings); !status) {
    error = status.Message();
    return nullptr;
  }
  // With no display SDL falls back to its offscreen driver: a window nobody could see. That is
  // only wanted when asked for (a screenshot, or SDL_VIDEODRIVER=offscreen).
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (impl->window.IsOffscreen() && !options.offscreen && (driver == nullptr || std::string(driver) != "offscreen")) {
    error = "no display to show the window on (SDL found only its offscreen driver; is DISPLAY or WAYLAND_DISPLAY set?)";
    return nullptr;
  }
  if (auto status = impl->renderer.Init(); !status) {
    error = status.Message();
    return nullptr;
  }
  return std::unique_ptr<WindowLoop>(new WindowLoop(std::move(impl)));
}

engine::render::Renderer& WindowLoop::renderer() { return impl_->renderer; }

const std::string& WindowLoop::Description() const { return impl_->window.Description(); }

int WindowLoop::Run(engine::Engine& engine, int64_t frames, const std::atomic<bool>& stop) {
  using engine::render::PlatformEventType;
  Impl& w = *impl_;
  const bool screenshot = !w.options.screenshotPath.empty();
  const bool fixedSteps = screenshot || w.options.fixedSteps;
  FrameStats* stats = w.options.frameStats;
  Recorder* recorder = w.options.recorder;
  ReplayPlayer* replay = w.options.replay;
  if (replay != nullptr) frames = frames < 0 ? replay->EndFrame() : std::min(frames, replay->EndFrame());
  auto* input = engine.GetSystem<engine::Input>();
  auto* draw = engine::RenderSystem::Find(engine);
  auto* ui = engine::ui::UiSystem::Find(engine);
  if (ui != nullptr) ui->SetOverlay(&w.renderer.Overlay());

  auto frameRate = [&] {
    const int target = engine.time().TargetFrameRate();
    return target > 0 ? target : kDefaultFrameRate;
  };
  // Played in real time, frames are drawn one behind: the renderer presents a frame once the
  // next one's game has run, and the software rasteriser draws the scene meanwhile.
  if (!fixedSteps) w.renderer.SetPresenter([&w] { w.window.Present(); });
  engine::render::FrameLimiter limiter(frameRate(), w.options.clock);
  glm::ivec2 screen{0, 0};
  bool focused = true;   // until the window says otherwise
  bool hidden = false;   // minimised or in the background
  bool paused = false;   // as last told to the engine
  double frameTime = engine::Time::kHeadlessFrame;

  if (stats != nullptr) w.renderer.MeasureParts(w.options.measureParts);
  using Clock = FrameStats::Clock;
  auto since = [](Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
  for (int64_t frame = 0; frames < 0 || frame < frames;) {
    const auto started = Clock::now();
    FrameParts parts;
    // The frame before's last steps go to the rasteriser now, to be drawn while this one runs
    // (its time is the renderer's post part).
    if (!fixedSteps) w.renderer.AdvanceFrame();
    const auto eventsStarted = Clock::now();
    w.events.clear();
    w.window.PollEvents(w.events);
    bool quit = false;
    for (const auto& event : w.events) {
      // A replay takes its pauses from the recording; only a close reaches it from the window.
      if (replay != nullptr && event.type != PlatformEventType::Quit) continue;
      switch (event.type) {
        case PlatformEventType::Quit: quit = true; break;
        case PlatformEventType::WindowMinimized:
        case PlatformEventType::WillEnterBackground: hidden = true; break;
        case PlatformEventType::WindowRestored:
        case PlatformEventType::DidEnterForeground: hidden = false; break;
        case PlatformEventType::FocusLost: focused = false; break;
        case PlatformEventType::FocusGained: focused = true; break;
        default: break;
      }
    }
    // Minimise and focus loss often come together: the engine hears of each change once.
    if (const bool pause = hidden || !focused; pause != paused) {
      paused = pause;
      engine.NotifyPause(paused);
      if (recorder != nullptr) recorder->NotePause(paused);
    }
    if (replay == nullptr) w.ToggleFullscreenOnRequest();
    if (input != nullptr && replay == nullptr) input->Feed(w.events);
    if (quit || stop) break;
    parts.events = since(eventsStarted);

    if (hidden) {
      // Nothing is shown: no frames, and the first one back is a single frame long.
      limiter.Wait();
      frameTime = 1.0 / frameRate();
      continue;
    }

    if (const glm::ivec2 size = w.window.DrawableSize(); size != screen) {
      screen = size;
      if (draw != nullptr) draw->SetScreenSize(screen);
      if (ui != nullptr && replay == nullptr) ui->SetScreenSize(screen);
    }
    const auto gameStarted = Clock::now();
    engine.RunFrame(replay != nullptr ? replay->BeginFrame(engine, true) : frameTime);
    if (stats != nullptr) {
      const engine::render::RenderStats& drawn = w.renderer.Stats();
      parts.submit = drawn.submitMilliseconds;
      parts.collect = drawn.collectMilliseconds;
      parts.wait = drawn.waitMilliseconds;
      parts.post = drawn.postMilliseconds;
      parts.present = drawn.presentMilliseconds;
      parts.scene = drawn.sceneMilliseconds;
      parts.game = std::max(since(gameStarted) - drawn.cpuMilliseconds - drawn.submitMilliseconds, 0.0);
    }
    ++frame;
    if (screenshot && frames >= 0 && frame == frames) {
      if (auto status = w.renderer.SaveScreenshot(w.options.screenshotPath); !status) {
        std::fprintf(stderr, "tornado: cannot write the screenshot: %s\n", status.Message().c_str());
        engine.NotifyQuit();
        return 2;
      }
      std::printf("tornado: wrote %s (%dx%d, frame %lld)\n", w.options.screenshotPath.c_str(), screen.x, screen.y,
                  static_cast<long long>(frame));
    }
    if (fixedSteps) {
      const auto presentStarted = Clock::now();
      w.window.Present();
      parts.present += since(presentStarted);
    }
    if (stats != nullptr) stats->Add(started, parts);
    if (w.options.placementStore != nullptr) w.NotePlacement();
    if (engine.QuitRequested()) break;

    if (fixedSteps) {
      frameTime = engine::Time::kHeadlessFrame;  // reproducible pictures: fixed steps, no waiting
    } else {
      // The next frame advances by this one's real length, so the game runs at the same speed
      // at any frame rate; the engine caps what it feeds to game time at 1/3 s.
      limiter.SetTargetFrameRate(frameRate());
      const double waited = limiter.Wait();
      frameTime = waited > 0.0 ? waited : 1.0 / frameRate();
    }
  }
  w.renderer.SetPresenter({});  // the last frame drawn is shown
  engine.NotifyQuit();
  if (w.options.placementStore != nullptr) {
    if (w.settling == 0) w.NotePlacement();
    WindowPlacement placement = w.windowed;
    placement.fullscreen = w.window.IsFullscreen();
    SaveWindowPlacement(*w.options.placementStore, placement);
  }
  return 0;
}

}  // namespace app
