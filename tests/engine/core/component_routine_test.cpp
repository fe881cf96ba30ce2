// Routines started on components, run by real frames: they end with their object's
// deactivation or destruction, and a failing one is logged while the frames go on.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/core/routine_scheduler.h"

namespace {

using engine::Engine;
using engine::Routine;

class Ticker : public engine::Component {
 public:
  Routine Tick() {
    const Guard guard(this);
    for (;;) {
      ++ticks;
      co_await engine::NextFrame();
    }
  }
  Routine FailAfter(int frames) {
    for (int i = 0; i < frames; ++i) {
      co_await engine::NextFrame();
    }
    throw engine::ScriptError("the prop was gone");
  }
  int ticks = 0;
  bool unwound = false;

 private:
  // Proves that stopping a suspended routine runs its locals' destructors.
  struct Guard {
    explicit Guard(Ticker* owner) : owner_(owner) {}
    ~Guard() { owner_->unwound = true; }
    Ticker* owner_;
  };
};

TEST(ComponentRoutineTest, DeactivationEndsTheRoutinesAndReactivationDoesNotRestartThem) {
  Engine engine;
  auto& parent = engine.CreateObject("Parent");
  auto& ticker = engine.CreateObject("Ticker", &parent.transform()).AddComponent<Ticker>();
  auto handle = ticker.StartRoutine(ticker.Tick());
  EXPECT_EQ(ticker.ticks, 1) << "the first step runs inside the start call";
  engine.RunFrame();
  engine.RunFrame();
  EXPECT_EQ(ticker.ticks, 3);

  parent.SetActive(false);  // deactivating an ancestor is enough
  EXPECT_FALSE(handle);
  EXPECT_TRUE(ticker.unwound);
  parent.SetActive(true);
  engine.RunFrame();
  EXPECT_EQ(ticker.ticks, 3);
  EXPECT_FALSE(ticker.StartRoutine(Routine()));  // an empty routine starts nothing
}

TEST(ComponentRoutineTest, DisablingTheComponentKeepsItsRoutinesButDestroyingTheObjectEndsThem) {
  Engine engine;
  auto& object = engine.CreateObject("Ticker");
  auto& ticker = object.AddComponent<Ticker>();
  auto handle = ticker.StartRoutine(ticker.Tick());
  ticker.SetEnabled(false);
  engine.RunFrame();
  EXPECT_EQ(ticker.ticks, 2);

  engine::Ref<Ticker> ref(ticker);
  engine.Destroy(object);
  engine.RunFrame();  // the routine still runs in the frame of Destroy
  EXPECT_FALSE(handle);
  EXPECT_FALSE(ref);
  EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

TEST(ComponentRoutineTest, AFailingRoutineIsLoggedWithItsObjectAndTheFramesGoOn) {
  engine::CaptureLog capture;
  Engine engine;
  auto& ticker = engine.CreateObject("Spinner").AddComponent<Ticker>();
  auto failing = ticker.StartRoutine(ticker.FailAfter(2));
  ticker.StartRoutine(ticker.Tick());
  for (int i = 0; i < 4; ++i) engine.RunFrame();
  EXPECT_FALSE(failing);
  EXPECT_EQ(ticker.ticks, 5);
  const auto errors = capture.Lines(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Spinner (Ticker)"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("the prop was gone"), std::string::npos) << errors[0];
}

}  // namespace
