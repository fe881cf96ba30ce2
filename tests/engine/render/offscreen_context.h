#pragma once
// One offscreen window (SDL's offscreen driver, no display) shared by the render tests of a
// test process. Tests skip, saying why, when this machine cannot make a GL context.

#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/window.h"

namespace engine::render::testing {

struct OffscreenContext {
  Window window;
  std::string error;

  // Never destroyed: closing the window would unload Mesa's driver, and LeakSanitizer would
  // then report the driver's own start-up allocations (still reachable while it is loaded).
  static OffscreenContext& Get() {
    static OffscreenContext* context = [] {
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      auto* c = new OffscreenContext;
      WindowSettings settings;
      settings.offscreen = true;
      settings.vsync = false;
      if (Status status = c->window.Open(settings); !status) c->error = status.Message();
      return c;
    }();
    if (context->window.IsOpen()) context->window.MakeCurrent();
    return *context;
  }
};

// In a test body: skips the test when there is no GL context.
#define REQUIRE_GL_CONTEXT()                                                                   \
  do {                                                                                          \
    auto& context_ = ::engine::render::testing::OffscreenContext::Get();                        \
    if (!context_.window.IsOpen()) GTEST_SKIP() << "no OpenGL context: " << context_.error;     \
  } while (false)

}  // namespace engine::render::testing
