// The windowed loop advances each frame by that frame's real length, on a clock the test
// drives: the game runs at the same speed whatever the frame rate.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/window_loop.h"
#include "engine/core/engine.h"

namespace {

using Clock = engine::render::FrameLimiter::Clock;

struct FakeClock {
  Clock::time_point now{std::chrono::seconds(50)};
  void Advance(double seconds) {
    now += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  }
};

// Each Update takes `work` seconds of the fake clock and notes the frame's time.
class SlowFrame : public engine::Component {
 public:
  void Update() override {
    frames.push_back(engine().time().UnscaledDeltaTime());
    clock->Advance(work);
  }
  FakeClock* clock = nullptr;
  double work = 0.0;
  std::vector<float> frames;
};

// One offscreen window for the process, kept open to its end: closing it unloads the GL
// driver, whose start-up allocations the leak checker would then report.
app::WindowLoop* Window(FakeClock& clock, std::string& error) {
  static app::WindowLoop* window = [&] {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    app::WindowOptions options;
    options.offscreen = true;
    options.clock = {[&clock] { return clock.now; },
                     [&clock](Clock::time_point until) {
                       if (until > clock.now) clock.now = until;
                     }};
    return app::WindowLoop::Open(options, error).release();
  }();
  return window;
}

TEST(WindowLoop, EachFrameAdvancesByItsRealLength) {
  struct Case {
    int targetRate;
    double work;
    double frame;  // what each frame after the first two should advance by
  };
  static FakeClock clock;
  std::string error;
  app::WindowLoop* window = Window(clock, error);
  if (window == nullptr) GTEST_SKIP() << "no offscreen OpenGL context: " << error;
  for (const Case& c : {Case{60, 0.002, 1.0 / 60.0}, Case{60, 0.05, 0.05}, Case{30, 0.002, 1.0 / 30.0}}) {
    SCOPED_TRACE(c.targetRate);
    SCOPED_TRACE(c.work);
    engine::Engine engine;
    engine.time().SetTargetFrameRate(c.targetRate);
    auto& probe = engine.CreateObject("Probe").AddComponent<SlowFrame>();
    probe.clock = &clock;
    probe.work = c.work;
    const std::atomic<bool> stop{false};
    EXPECT_EQ(window->Run(engine, 8, stop), 0);
    ASSERT_EQ(probe.frames.size(), 8u);
    EXPECT_NEAR(probe.frames[0], 1.0 / 60.0, 1e-6) << "the first frame is one default frame long";
    for (size_t i = 2; i < probe.frames.size(); ++i) EXPECT_NEAR(probe.frames[i], c.frame, 1e-4) << "frame " << i;
  }
}

}  // namespace
