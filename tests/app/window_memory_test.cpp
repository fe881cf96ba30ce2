// The window's fullscreen toggle (F11, Alt+Enter) and its size, place and fullscreen state kept
// between launches, through the window loop on SDL's offscreen driver with key events pushed
// into SDL's queue (skipped without GL); and what a damaged stored placement does.
#include <SDL.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/window_loop.h"
#include "app/window_memory.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/ui_system.h"
#include "tests/support/test_context.h"

namespace app {
namespace {

// Lets a test act from inside the loop. Run returns only when the loop has ended, so keys are
// pushed, the window is inspected and the stop flag is set from onFrame, keyed by the frame count.
class FrameHook : public engine::Component {
 public:
  std::function<void(int64_t)> onFrame;
  void Update() override {
    // A hook without a function does nothing; calling an empty std::function would throw.
    if (onFrame) onFrame(engine().time().FrameCount());
  }
};

// Queues a full press, down then up. SDL_PushEvent does not update SDL's own keyboard state, so
// the modifier has to travel inside the event, in keysym.mod.
void PushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
  }
}

bool CurrentWindowIsFullscreen() {
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  // SDL_WINDOW_FULLSCREEN is also one of the bits of SDL_WINDOW_FULLSCREEN_DESKTOP, so this test
  // is true for either kind of fullscreen.
  return window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

// Loops are never closed (and stay reachable): closing a window would unload Mesa's driver,
// whose start-up allocations LeakSanitizer would then report.
WindowLoop* OpenLoop(engine::PreferenceStore& store, std::string& error) {
  static auto* open = new std::vector<WindowLoop*>;
  WindowOptions options;
  options.offscreen = true;
  // Both launches in the first test pass the same store, which is how the second one finds what
  // the first left behind.
  options.placementStore = &store;
  WindowLoop* loop = WindowLoop::Open(options, error).release();
  if (loop != nullptr) open->push_back(loop);
  return loop;
}

TEST(WindowMemoryTest, TheWindowOpensAsItWasLeftAndF11OrAltEnterToggleFullscreen) {
  tests::TestContext app;
  engine::PreferenceStore& store = app.store();
  // The size goes in before the window opens and differs from the 540 x 960 fallback checked
  // further down, so seeing 480 x 800 shows that the store was read.
  store.SetInt(kWindowWidthKey, 480);
  store.SetInt(kWindowHeightKey, 800);
  std::string error;
  WindowLoop* loop = OpenLoop(store, error);
  if (loop == nullptr) GTEST_SKIP() << "no window: " << error;

  engine::Engine& engine = app.Start();
  std::atomic<bool> stop{false};
  glm::ivec2 opened(0);
  std::vector<bool> fullscreen;
  auto& hook = engine.CreateObject("Hook").AddComponent<FrameHook>();
  // Each key is pushed two frames before its effect is read, for example F11 at frame 5 and the
  // check at frame 7, so the loop has had time to take it from the queue.
  hook.onFrame = [&](int64_t frame) {
    switch (frame) {
      case 2: opened = engine::ui::UiSystem::Of(engine).ScreenSize(); break;
      // This becomes the windowed size that must survive the fullscreen toggles: 500 x 700 is
      // expected in the store even though the run ends in fullscreen.
      case 3: SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 500, 700); break;
      case 5: PushKey(SDLK_F11); break;
      case 7: fullscreen.push_back(CurrentWindowIsFullscreen()); PushKey(SDLK_RETURN, KMOD_LALT); break;
      case 9: fullscreen.push_back(CurrentWindowIsFullscreen()); PushKey(SDLK_RETURN); break;  // no Alt: nothing
      case 11: fullscreen.push_back(CurrentWindowIsFullscreen()); PushKey(SDLK_F11); break;
      case 13: fullscreen.push_back(CurrentWindowIsFullscreen()); stop = true; break;
      default: break;
    }
  };
  // The 100 is a cap on frames in case the stop flag is never set; the hook sets it at frame 13.
  EXPECT_EQ(loop->Run(engine, 100, stop), 0);
  EXPECT_EQ(opened, glm::ivec2(480, 800));
  // F11 turns fullscreen on, Alt+Enter turns it off, Return alone changes nothing, and the second
  // F11 turns it on again.
  EXPECT_EQ(fullscreen, (std::vector<bool>{true, false, false, true}));
  // Quit in fullscreen: the size kept is the window's before it, with the fullscreen state.
  EXPECT_EQ(store.GetInt(kWindowWidthKey), 500);
  EXPECT_EQ(store.GetInt(kWindowHeightKey), 700);
  EXPECT_EQ(store.GetInt(kWindowFullscreenKey), 1);
  EXPECT_TRUE(store.HasKey(kWindowXKey) && store.HasKey(kWindowYKey));

  // The next launch opens fullscreen; leaving it gives back the remembered size.
  app.Stop();
  WindowLoop* next = OpenLoop(store, error);
  // An assertion and not a skip: the first window opened in this same process, so a missing GL
  // context is no longer a likely excuse.
  ASSERT_NE(next, nullptr) << error;
  // Checked before Run, so the fullscreen state has to come from opening the window and not from a
  // frame of the loop.
  EXPECT_TRUE(CurrentWindowIsFullscreen());
  engine::Engine& again = app.Start();
  std::atomic<bool> done{false};
  glm::ivec2 reopened(0);
  auto& hook2 = again.CreateObject("Hook").AddComponent<FrameHook>();
  hook2.onFrame = [&](int64_t frame) {
    if (frame == 2) PushKey(SDLK_F11);
    if (frame == 5) {
      SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &reopened.x, &reopened.y);
      done = true;
    }
  };
  EXPECT_EQ(next->Run(again, 100, done), 0);
  EXPECT_EQ(reopened, glm::ivec2(500, 700));
  // Leaving fullscreen must overwrite the 1 stored by the first run.
  EXPECT_EQ(store.GetInt(kWindowFullscreenKey), 0);
}

TEST(WindowMemoryTest, AStoredPlacementOutOfRangeIsNotUsedAndTheProblemNamesItsKey) {
  struct Case {
    const char* name;
    std::function<void(engine::PreferenceStore&)> store;
    const char* key;  // named in the problem; null: no problem
  };
  // The key is the one the message must name, which for half a pair is the absent half: a height
  // alone is reported under the width's key, and an x alone under the y's.
  const Case cases[] = {
      {"nothing stored", [](engine::PreferenceStore&) {}, nullptr},
      {"negative width", [](auto& s) { s.SetInt(kWindowWidthKey, -5); s.SetInt(kWindowHeightKey, 800); }, kWindowWidthKey},
      {"huge height", [](auto& s) { s.SetInt(kWindowWidthKey, 500); s.SetInt(kWindowHeightKey, 100000); }, kWindowHeightKey},
      {"height alone", [](auto& s) { s.SetInt(kWindowHeightKey, 800); }, kWindowWidthKey},
      {"x without y", [](auto& s) { s.SetInt(kWindowXKey, 40); }, kWindowYKey},
      {"fullscreen 7", [](auto& s) { s.SetInt(kWindowFullscreenKey, 7); }, kWindowFullscreenKey},
      {"a text for the width", [](auto& s) { s.SetString(kWindowWidthKey, "wide"); s.SetInt(kWindowHeightKey, 900); },
       kWindowWidthKey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A context for each row keeps the values stored by one row away from the next.
    tests::TestContext app;
    c.store(app.store());
    std::string problem;
    const WindowPlacement placement = LoadWindowPlacement(app.store(), problem);
    if (c.key == nullptr) {
      EXPECT_EQ(problem, "");
    } else {
      // The message has to give both the key and the store's file, so that a reader can find the
      // bad value.
      EXPECT_NE(problem.find(c.key), std::string::npos) << problem;
      EXPECT_NE(problem.find(app.store().File().string()), std::string::npos) << problem;
    }
    EXPECT_FALSE(placement.fullscreen);
    // The two exempt rows store neither width nor height. In the others the size falls back as a
    // pair: a good height of 900 beside a width that is text still gives 540 x 960.
    if (std::string(c.name) != "x without y" && std::string(c.name) != "fullscreen 7") {
      EXPECT_EQ(placement.size, glm::ivec2(540, 960));
    }
    // An x of 40 without a y gives no position at all, not a half-filled one.
    EXPECT_FALSE(placement.position.has_value());
  }
}

}  // namespace
}  // namespace app
