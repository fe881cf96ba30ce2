#pragma once
// Window: the platform window with its OpenGL 3.3 core context, or an offscreen context with
// no display at all (SDL's "offscreen" video driver on EGL). It owns SDL's video subsystem for
// as long as it is open, turns SDL's events into PlatformEvents and presents frames.
//
//   engine::render::Window window;
//   if (auto status = window.Open({}); !status) { log the status.Message(); run headless }
//   while (running) { for (auto& e : window.PollEvents()) ...; draw; window.Present(); }

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/platform_event.h"
#include "engine/render/status.h"

namespace engine::render {

struct WindowSettings {
  std::string title = "Tornado";
  int width = 540;   // in window points; the drawable may be larger on high-DPI screens
  int height = 960;
  // The window's top-left corner in desktop points; none, or a place on no display: centred.
  std::optional<glm::ivec2> position;
  bool fullscreen = false;  // the desktop's size, borderless
  bool resizable = true;
  bool highDpi = true;
  bool vsync = true;
  // Render without a display: SDL's offscreen driver (EGL, works on Mesa's llvmpipe).
  // Same as running with SDL_VIDEODRIVER=offscreen.
  bool offscreen = false;
  bool hidden = false;
  // The window's own framebuffer is single-sampled: the renderer does its anti-aliasing in a
  // framebuffer of its own (RenderSettings::msaaSamples), which works offscreen too.
};

// True when this thread has a GL context current (one of a Window). GL wrappers check it before
// releasing their objects: once the context is gone, so are they.
bool HasCurrentGlContext();

class Window {
 public:
  Window();
  ~Window();
  Window(Window&& other) noexcept;
  Window& operator=(Window&& other) noexcept;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens the window and makes its GL context current. Fails, without side effects left
  // behind, when no video driver, window or GL 3.3 core context can be had; the message says
  // which step failed and SDL's reason. Opening an open window fails.
  [[nodiscard]] Status Open(const WindowSettings& settings);
  void Close();
  bool IsOpen() const;

  // The events since the last poll, in the order they happened. Mouse events that SDL makes
  // up from touches are dropped: touches arrive as finger events only.
  std::vector<PlatformEvent> PollEvents();
  void PollEvents(std::vector<PlatformEvent>& out);

  // Shows the frame drawn since the last Present (waits for vsync when it is on).
  void Present();
  void MakeCurrent();

  // Swap interval 1 when on; false when the context refused (offscreen has no vsync).
  bool SetVSync(bool on);
  void SetTitle(const std::string& title);

  // Fullscreen at the desktop's size, borderless, or back to the window; false when refused.
  bool SetFullscreen(bool on);
  bool IsFullscreen() const;

  glm::ivec2 Size() const;          // window points
  glm::ivec2 Position() const;      // the top-left corner, desktop points
  void SetSize(glm::ivec2 size);
  void SetPosition(glm::ivec2 place);
  glm::ivec2 DrawableSize() const;  // pixels: the size to render at
  bool IsOffscreen() const;
  // "OpenGL 4.5 (Core Profile) Mesa 22.3.6 on llvmpipe (...), video driver offscreen"
  const std::string& Description() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::render
