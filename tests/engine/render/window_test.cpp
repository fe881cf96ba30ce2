/*
 * Checks the window layer by opening it, then feeding it hand-made SDL events and comparing the
 * platform events that polling returns. Apart from the failed-open test, which makes a window of
 * its own, the tests share the one window held by OffscreenContext, so events left in SDL's queue
 * by one could reach the next. Deliver therefore empties the queue before it pushes anything.
 */
#include "engine/render/window.h"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include "offscreen_context.h"

namespace engine::render {
namespace {

using testing::OffscreenContext;

// SDL_PushEvent wants a pointer to a mutable event and copies it into SDL's queue, which is why
// the loop takes each event by value. The second poll returns just the translations of the events
// given here, in the order they were pushed.
std::vector<PlatformEvent> Deliver(const std::vector<SDL_Event>& events) {
  Window& window = OffscreenContext::Get().window;
  window.PollEvents();  // whatever the platform queued before
  for (SDL_Event e : events) SDL_PushEvent(&e);
  return window.PollEvents();
}

// The value of which tells a real mouse from one SDL imitates: the default 0 is an ordinary
// device, while SDL_TOUCH_MOUSEID marks a press made from a touch.
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Keycode code) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = code;
  return e;
}

// Runs in a process of its own (as ctest runs each test): once video has started in this
// process the driver can no longer be chosen.
TEST(Window, OpenWithoutAUsableVideoDriverFailsWithAMessage) {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "video already started in this process";
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  Window window;
  const Status status = window.Open({});
  // Open has read the variable by now. It is set back before the checks, so that a later start of
  // video in this process gets a driver that exists.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  EXPECT_FALSE(status);
  EXPECT_NE(status.Message().find("Cannot start the video subsystem"), std::string::npos) << status.Message();
  EXPECT_FALSE(window.IsOpen());
  EXPECT_TRUE(window.PollEvents().empty());
  window.Present();  // harmless on a closed window
  EXPECT_EQ(window.DrawableSize(), glm::ivec2(0, 0));
}

TEST(Window, OpensOffscreenAtThePortraitDefaultSize) {
  REQUIRE_GL_CONTEXT();
  Window& window = OffscreenContext::Get().window;
  EXPECT_EQ(window.DrawableSize(), glm::ivec2(540, 960));
  EXPECT_TRUE(window.IsOffscreen());
  EXPECT_TRUE(HasCurrentGlContext());
  const Status again = window.Open({});
  EXPECT_FALSE(again);
  EXPECT_NE(again.Message().find("already open"), std::string::npos);
}

// SDL events become platform events with pixel positions from the bottom-left corner.
TEST(Window, TranslatesPlatformEvents) {
  REQUIRE_GL_CONTEXT();
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 7;
  finger.tfinger.x = 0.25f;
  finger.tfinger.y = 0.75f;
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 100;
  motion.motion.y = 200;
  motion.motion.xrel = 4;
  motion.motion.yrel = 6;
  SDL_Event background{};
  background.type = SDL_APP_WILLENTERBACKGROUND;
  SDL_Event quit{};
  quit.type = SDL_QUIT;

  const auto events = Deliver({MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20), motion, finger,
                               KeyEvent(SDL_KEYDOWN, SDLK_SPACE), KeyEvent(SDL_KEYUP, SDLK_LSHIFT), KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE),
                               background, quit});
  ASSERT_EQ(events.size(), 8u);
  EXPECT_EQ(events[0].type, PlatformEventType::MouseDown);
  EXPECT_EQ(events[0].button, 0);
  // Mouse positions are taken at the pixel's centre and y is flipped: (10, 20) from the top left
  // becomes (10.5, 939.5) in a window 960 high.
  EXPECT_FLOAT_EQ(events[0].x, 10.5f);
  EXPECT_FLOAT_EQ(events[0].y, 960.0f - 20.5f);
  EXPECT_EQ(events[1].type, PlatformEventType::MouseMotion);
  EXPECT_FLOAT_EQ(events[1].deltaX, 4.0f);
  EXPECT_FLOAT_EQ(events[1].deltaY, -6.0f);  // down the window is down the screen
  EXPECT_EQ(events[2].type, PlatformEventType::FingerDown);
  EXPECT_EQ(events[2].fingerId, 7);
  // Touch positions arrive as fractions of the window, so there is no half pixel to add: 0.25 *
  // 540 = 135, and (1 - 0.75) * 960 = 240.
  EXPECT_FLOAT_EQ(events[2].x, 135.0f);
  EXPECT_FLOAT_EQ(events[2].y, 240.0f);
  EXPECT_EQ(events[3].type, PlatformEventType::KeyDown);
  EXPECT_EQ(events[3].key, Key::Space);
  EXPECT_EQ(events[4].type, PlatformEventType::KeyUp);
  EXPECT_EQ(events[4].key, Key::LeftShift);
  EXPECT_EQ(events[5].key, Key::Escape);
  EXPECT_EQ(events[6].type, PlatformEventType::WillEnterBackground);
  EXPECT_EQ(events[7].type, PlatformEventType::Quit);
}

TEST(Window, DropsMouseEventsMadeFromTouchesAndUnreadKeys) {
  REQUIRE_GL_CONTEXT();
  const auto events = Deliver({MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5, SDL_TOUCH_MOUSEID),
                               KeyEvent(SDL_KEYDOWN, SDLK_q), MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 5, 5)});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, PlatformEventType::MouseUp);
  // Three events go in and one comes out. The right button is 1 here although SDL numbers it 3.
  EXPECT_EQ(events[0].button, 1);
}

}  // namespace
}  // namespace engine::render
