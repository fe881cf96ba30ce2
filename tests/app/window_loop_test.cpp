// The window loop's pause and resume reaching session tracking through real SDL window events,
// pushed into SDL's queue while the loop runs on the offscreen driver (skipped without GL).
#include <SDL.h>

#include <atomic>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "app/window_loop.h"
#include "tests/sdk/core/sdk_fixture.h"

namespace tavo_test {
namespace {

// Calls `onFrame` with the frame count in each of its per-frame calls.
class FrameHook : public engine::Component {
 public:
  std::function<void(int64_t)> onFrame;
  void Update() override {
    if (onFrame) onFrame(engine().time().FrameCount());
  }
};

void PushWindowEvent(SDL_WindowEventID id) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = static_cast<Uint8>(id);
  SDL_PushEvent(&event);
}

// One loop for the process, never closed: closing its window would unload Mesa's driver, whose
// start-up allocations LeakSanitizer would then report.
app::WindowLoop* Loop(std::string& error) {
  static std::string openError;
  static app::WindowLoop* loop = [] {
    app::WindowOptions options;
    options.offscreen = true;
    return app::WindowLoop::Open(options, openError).release();
  }();
  error = openError;
  return loop;
}

class WindowLoopSessionTest : public SdkFixture {};

TEST_F(WindowLoopSessionTest, FocusLossAndMinimisingPauseTheSessionAndFocusResumesIt) {
  std::string error;
  app::WindowLoop* loop = Loop(error);
  if (loop == nullptr) GTEST_SKIP() << "no window: " << error;

  RecordingAnalytics* analytics = nullptr;
  Launch([&](engine::SceneObject& core) {
    analytics = &engine().CreateObject("Analytics", &core.transform()).AddComponent<RecordingAnalytics>();
  });
  std::atomic<bool> stop{false};
  auto& hook = engine().CreateObject("Hook").AddComponent<FrameHook>();
  hook.onFrame = [&](int64_t frame) {
    if (frame == 3) {
      Advance(30);
      PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    } else if (frame == 5) {
      Advance(600);  // away: not counted
      PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    } else if (frame == 7) {
      Advance(10);
      // Minimising takes the focus too: the session hears of one pause.
      PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
      PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
      stop = true;
    }
  };
  EXPECT_EQ(loop->Run(engine(), 100, stop), 0);

  std::vector<std::string> sent;
  for (const auto& e : analytics->events) sent.push_back(EventText(e));
  EXPECT_EQ(sent, (std::vector<std::string>{"NewSession sessionCount=1 sessionTime=0",
                                            "SessionTime sessionCount=1 sessionTime=30",
                                            "SessionTime sessionCount=1 sessionTime=40",
                                            "SessionTimeQuit sessionCount=1 sessionTime=50"}));
  EXPECT_EQ(engine().time().FrameCount(), 7);
}

}  // namespace
}  // namespace tavo_test
