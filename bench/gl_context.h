#pragma once
// The offscreen window and renderer the drawing benchmarks share: opened once for the whole
// run and never closed, since closing it unloads Mesa's driver, which a sanitizer build would
// report as the driver's leaks.

#include <cstdio>

#include "engine/render/renderer.h"
#include "engine/render/window.h"

namespace bench_gl {

struct Context {
  engine::render::Window window;
  engine::render::Renderer renderer;
  bool ok = false;
};

inline Context* Shared() {
  static Context* context = [] {
    auto* c = new Context;
    engine::render::WindowSettings settings;
    settings.offscreen = true;
    settings.vsync = false;
    if (auto status = c->window.Open(settings); !status) {
      std::fprintf(stderr, "%s\n", status.Message().c_str());
    } else if (auto init = c->renderer.Init(); !init) {
      std::fprintf(stderr, "%s\n", init.Message().c_str());
    } else {
      c->ok = true;
    }
    return c;
  }();
  return context;
}

}  // namespace bench_gl
