/*
 * Owns the SDL window, its OpenGL 3.3 core context and the open game controllers, and translates
 * SDL events into the engine's own. Open builds everything in a local Impl and stores it only on
 * success, so impl_ being null means closed, and the other methods then do nothing or return a
 * neutral value. PollEvents reports positions in drawable pixels from the bottom-left, whereas the
 * size and place methods use window points, apart from DrawableSize. Present swaps the buffers and
 * uses a fence to hold the CPU back when the GPU lags. Texture relies on HasCurrentGlContext to
 * decide whether it may still delete its GL name.
 */
#include "engine/render/window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <vector>
#include <epoxy/gl.h>

#include <fmt/format.h>

#include "engine/core/log.h"

namespace engine::render {

const char* ToName(PlatformEventType type) {
  switch (type) {
    case PlatformEventType::Quit: return "Quit";
    case PlatformEventType::WindowMinimized: return "WindowMinimized";
    case PlatformEventType::WindowRestored: return "WindowRestored";
    case PlatformEventType::FocusLost: return "FocusLost";
    case PlatformEventType::FocusGained: return "FocusGained";
    case PlatformEventType::WillEnterBackground: return "WillEnterBackground";
    case PlatformEventType::DidEnterForeground: return "DidEnterForeground";
    case PlatformEventType::Resized: return "Resized";
    case PlatformEventType::MouseDown: return "MouseDown";
    case PlatformEventType::MouseUp: return "MouseUp";
    case PlatformEventType::MouseMotion: return "MouseMotion";
    case PlatformEventType::FingerDown: return "FingerDown";
    case PlatformEventType::FingerMotion: return "FingerMotion";
    case PlatformEventType::FingerUp: return "FingerUp";
    case PlatformEventType::KeyDown: return "KeyDown";
    case PlatformEventType::KeyUp: return "KeyUp";
    case PlatformEventType::ControllerAxis: return "ControllerAxis";
  }
  // Reached only by a value outside the cases above. The switch has no default, so a compiler can
  // warn when a new event type lacks a name.
  return "?";
}

// SDL tracks the current context per thread, so this answers for the calling thread only.
bool HasCurrentGlContext() { return SDL_GL_GetCurrentContext() != nullptr; }

// Everything that exists only while the window is open. Its destructor undoes whatever part of
// Open was completed, so each early return there cleans up after itself.
struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  // These two flags record which subsystems this Impl started. SDL counts starts, so each must be
  // matched by exactly one quit, and other users of the subsystem keep it running.
  bool videoInitialised = false;
  bool controllersInitialised = false;
  std::vector<SDL_GameController*> controllers;  // the game controllers plugged in
  bool offscreen = false;
  std::string description;
  GLsync lastFrame = nullptr;  // fence after the previous frame's commands

  ~Impl() { Release(); }

  // Tears down in reverse order of dependence: fence before context, controllers before their
  // subsystem, context before window, window before video. Each handle is cleared, so a second
  // call does nothing.
  void Release() {
    // A fence belongs to its context, so it is deleted by name only while that context is current.
    if (lastFrame != nullptr && context != nullptr && SDL_GL_GetCurrentContext() == context) glDeleteSync(lastFrame);
    lastFrame = nullptr;
    for (SDL_GameController* controller : controllers) SDL_GameControllerClose(controller);
    controllers.clear();
    if (controllersInitialised) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    controllersInitialised = false;
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (videoInitialised) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    context = nullptr;
    window = nullptr;
    videoInitialised = false;
  }

  // Window points to drawable pixels, origin moved to the bottom-left.
  glm::vec2 Scale() const {
    // An 800x600 window with a 1600x1200 drawable gives a scale of 2, 2. A zero window size falls
    // back to 1 rather than dividing by zero.
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    return {w > 0 ? static_cast<float>(dw) / static_cast<float>(w) : 1.0f,
            h > 0 ? static_cast<float>(dh) / static_cast<float>(h) : 1.0f};
  }
  float DrawableHeight() const {
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    return static_cast<float>(dh);
  }
};

namespace {

// Must run before SDL_CreateWindow, because the window's pixel format is chosen from these
// attributes. The reset first drops whatever an earlier window or other code had set.
void SetContextAttributes() {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
}

// Returns false and leaves key untouched for keys the engine does not use; PollEvents drops those
// events. The codes follow the keyboard layout, not the physical position, and both Enter keys
// become Return.
bool MapKey(SDL_Keycode code, Key& key) {
  switch (code) {
    case SDLK_SPACE: key = Key::Space; return true;
    case SDLK_LSHIFT: key = Key::LeftShift; return true;
    case SDLK_ESCAPE: key = Key::Escape; return true;
    case SDLK_LEFT: key = Key::Left; return true;
    case SDLK_RIGHT: key = Key::Right; return true;
    case SDLK_UP: key = Key::Up; return true;
    case SDLK_DOWN: key = Key::Down; return true;
    case SDLK_RETURN: key = Key::Return; return true;
    case SDLK_KP_ENTER: key = Key::Return; return true;
    case SDLK_a: key = Key::A; return true;
    case SDLK_d: key = Key::D; return true;
    case SDLK_F11: key = Key::F11; return true;
    default: return false;
  }
}

// SDL numbers left, middle and right 1, 2, 3; the engine uses 0 for left, 1 for right and 2 for
// middle. Further buttons just shift down by one, so SDL's 4 becomes 3.
int MapButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return static_cast<int>(button) - 1;
  }
}

// True when a window of `size` at `place` keeps the grip of its top edge on a display: a place
// remembered from a monitor since unplugged, or above the screen, must not open the window
// where its title bar cannot be reached.
bool OnSomeDisplay(glm::ivec2 place, glm::ivec2 size) {
  constexpr int kGrip = 48;  // points of the top edge that must be on a display
  const SDL_Rect top{place.x, place.y, std::max(size.x, 1), kGrip};
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect bounds;
    SDL_Rect common;
    // A display that cannot be queried is skipped, leaving the others to decide.
    if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
    // The strip must start at or below the display's top and overlap it by 48 points each way. On
    // a 1920x1080 display at the origin, an 800-wide window at x = 1900 shows only 20 points and
    // fails, as does one at y = 1040 with 40 points left, or at y = -10.
    const bool topOnDisplay = place.y >= bounds.y && SDL_IntersectRect(&top, &bounds, &common) == SDL_TRUE;
    if (topOnDisplay && common.w >= kGrip && common.h >= kGrip) return true;
  }
  return false;
}

}  // namespace

// Defaulted here rather than in the class because Impl is complete only in this file. Move
// assignment closes the window the target held before taking over the other's.
Window::Window() = default;
Window::~Window() = default;
Window::Window(Window&& other) noexcept = default;
Window& Window::operator=(Window&& other) noexcept = default;

// Steps run in dependency order: video driver, subsystems, attributes, window, context, version
// check. On failure impl_ stays null, so Open may be tried again; a second Open on an open window
// is refused.
Status Window::Open(const WindowSettings& settings) {
  if (impl_) return Status::Failure("[RENDER] Window::Open: the window is already open");
  auto impl = std::make_unique<Impl>();

  if (settings.offscreen) {
    // The driver is fixed when video starts, so the hint is pointless once it runs. Override
    // priority is needed for it to win over a driver named in the environment.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
      SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    }
  }
  // Touches arrive as finger events; a mouse must not be turned into touches or back.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return Status::Failure(fmt::format("[RENDER] Cannot start the video subsystem (no display?): {}", SDL_GetError()));
  }
  impl->videoInitialised = true;
  // The override only picks the driver at start-up; later windows follow the environment again.
  if (settings.offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string driverName = driver ? driver : "none";
  // Records the driver actually running, not the one asked for, so IsOffscreen stays true to fact
  // when video was already started on another driver.
  impl->offscreen = driverName == "offscreen";
  if (settings.offscreen && !impl->offscreen) {
    log::Warning(fmt::format("[RENDER] Offscreen rendering asked for, but the video subsystem already runs on '{}'", driverName));
  }

  // Game controllers are a nicety: without their subsystem the game is played by pointer and keys.
  impl->controllersInitialised = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!impl->controllersInitialised) log::Warning(fmt::format("[RENDER] No game controllers: {}", SDL_GetError()));

  Uint32 flags = SDL_WINDOW_OPENGL;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (settings.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;

  SetContextAttributes();
  // Centred is the default on both axes; a remembered position replaces it only if the title bar
  // would be reachable.
  glm::ivec2 place(SDL_WINDOWPOS_CENTERED);
  if (settings.position && OnSomeDisplay(*settings.position, {settings.width, settings.height})) place = *settings.position;
  impl->window = SDL_CreateWindow(settings.title.c_str(), place.x, place.y, settings.width, settings.height, flags);
  if (impl->window) impl->context = SDL_GL_CreateContext(impl->window);
  if (!impl->window) {
    return Status::Failure(fmt::format("[RENDER] Cannot create a {}x{} window on video driver '{}': {}",
                                       settings.width, settings.height, driverName, SDL_GetError()));
  }
  if (!impl->context) {
    return Status::Failure(fmt::format("[RENDER] Cannot create an OpenGL 3.3 core context on video driver '{}': {}",
                                       driverName, SDL_GetError()));
  }
  if (SDL_GL_MakeCurrent(impl->window, impl->context) != 0) {
    return Status::Failure(fmt::format("[RENDER] Cannot make the OpenGL context current: {}", SDL_GetError()));
  }
  // The version comes as major * 10 + minor, so 3.3 is 33, and the message splits it back: 21
  // prints as 2.1.
  if (epoxy_gl_version() < 33) {
    return Status::Failure(fmt::format("[RENDER] OpenGL 3.3 is needed, the context offers {}.{}",
                                       epoxy_gl_version() / 10, epoxy_gl_version() % 10));
  }
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  impl->description = fmt::format("OpenGL {} on {}, video driver {}", version ? version : "?",
                                  renderer ? renderer : "?", driverName);
  // From here the window counts as open. SetVSync does nothing while impl_ is null, so it has to
  // come after this.
  impl_ = std::move(impl);
  // The result is ignored on purpose of robustness: a driver that refuses the swap interval does
  // not make Open fail.
  SetVSync(settings.vsync);
  log::Info(fmt::format("[RENDER] {}", impl_->description));
  return Status::Ok();
}

void Window::Close() { impl_.reset(); }

bool Window::IsOpen() const { return impl_ != nullptr; }

std::vector<PlatformEvent> Window::PollEvents() {
  std::vector<PlatformEvent> events;
  PollEvents(events);
  return events;
}

// Drains the SDL queue and appends to out without clearing it, so a caller reusing a vector must
// empty it first. Inside the switch, break leads to the push at the bottom, while continue drops
// the event and goes on to the next.
void Window::PollEvents(std::vector<PlatformEvent>& out) {
  if (!impl_) return;
  const glm::vec2 scale = impl_->Scale();
  const float height = impl_->DrawableHeight();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    PlatformEvent ev;
    ev.timestampMs = e.common.timestamp;
    switch (e.type) {
      case SDL_QUIT: ev.type = PlatformEventType::Quit; break;
      case SDL_APP_WILLENTERBACKGROUND: ev.type = PlatformEventType::WillEnterBackground; break;
      case SDL_APP_DIDENTERFOREGROUND: ev.type = PlatformEventType::DidEnterForeground; break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_MINIMIZED: ev.type = PlatformEventType::WindowMinimized; break;
          case SDL_WINDOWEVENT_RESTORED: ev.type = PlatformEventType::WindowRestored; break;
          case SDL_WINDOWEVENT_FOCUS_LOST: ev.type = PlatformEventType::FocusLost; break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: ev.type = PlatformEventType::FocusGained; break;
          case SDL_WINDOWEVENT_SIZE_CHANGED: {
            ev.type = PlatformEventType::Resized;
            // Takes the size from the drawable and not from the event, whose numbers are window
            // points and would be too small on a high-DPI display.
            const glm::ivec2 size = DrawableSize();
            ev.width = size.x;
            ev.height = size.y;
            break;
          }
          default: continue;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // SDL also reports touches as a mouse with this id. The finger events already carry them,
        // so letting these through would count each tap twice.
        if (e.button.which == SDL_TOUCH_MOUSEID) continue;
        ev.type = e.type == SDL_MOUSEBUTTONDOWN ? PlatformEventType::MouseDown : PlatformEventType::MouseUp;
        ev.button = MapButton(e.button.button);
        // Adding a half aims at the middle of the window point. With scale 2 and a drawable height
        // of 1200, a click at 10, 0 becomes x = 21, y = 1199.
        ev.x = (static_cast<float>(e.button.x) + 0.5f) * scale.x;
        ev.y = height - (static_cast<float>(e.button.y) + 0.5f) * scale.y;
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) continue;
        ev.type = PlatformEventType::MouseMotion;
        ev.x = (static_cast<float>(e.motion.x) + 0.5f) * scale.x;
        ev.y = height - (static_cast<float>(e.motion.y) + 0.5f) * scale.y;
        ev.deltaX = static_cast<float>(e.motion.xrel) * scale.x;
        // The sign flips because SDL's y grows downwards and the engine's upwards; a delta needs
        // no height offset.
        ev.deltaY = -static_cast<float>(e.motion.yrel) * scale.y;
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        ev.type = e.type == SDL_FINGERDOWN   ? PlatformEventType::FingerDown
                  : e.type == SDL_FINGERUP ? PlatformEventType::FingerUp
                                           : PlatformEventType::FingerMotion;
        const glm::ivec2 size = DrawableSize();
        ev.fingerId = static_cast<std::int64_t>(e.tfinger.fingerId);
        // Finger positions arrive as fractions of the window, so they scale by the full drawable
        // size: y = 0.25 on a 1000-pixel height becomes 750 from the bottom.
        ev.x = e.tfinger.x * static_cast<float>(size.x);
        ev.y = (1.0f - e.tfinger.y) * static_cast<float>(size.y);
        ev.deltaX = e.tfinger.dx * static_cast<float>(size.x);
        ev.deltaY = -e.tfinger.dy * static_cast<float>(size.y);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (!MapKey(e.key.keysym.sym, ev.key)) continue;
        ev.type = e.type == SDL_KEYDOWN ? PlatformEventType::KeyDown : PlatformEventType::KeyUp;
        ev.repeat = e.key.repeat != 0;
        ev.alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        break;
      case SDL_CONTROLLERDEVICEADDED:
        // For an added device, which is a device index; for a removed one it is an instance id,
        // hence the different lookup below. A controller must be opened before SDL sends its axis
        // events, and SDL also announces those plugged in at start-up this way.
        if (SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which)) {
          impl_->controllers.push_back(controller);
        }
        continue;
      case SDL_CONTROLLERDEVICEREMOVED: {
        SDL_GameController* gone = SDL_GameControllerFromInstanceID(e.cdevice.which);
        // Null means the controller was never opened here, so there is nothing to close.
        if (gone == nullptr) continue;
        // The pointer leaves the list before it is closed; otherwise Impl::Release would close it
        // a second time.
        std::erase(impl_->controllers, gone);
        SDL_GameControllerClose(gone);
        // Its stick lets go: nothing keeps steering with a controller that is gone.
        for (int axis = 0; axis < kControllerAxisCount; ++axis) {
          // So far ev holds only its timestamp, so each copy is a fresh event for one axis, whose
          // index travels in button.
          PlatformEvent zero = ev;
          zero.type = PlatformEventType::ControllerAxis;
          zero.button = axis;
          out.push_back(zero);
        }
        continue;
      }
      case SDL_CONTROLLERAXISMOTION:
        if (static_cast<int>(e.caxis.axis) >= kControllerAxisCount) continue;
        ev.type = PlatformEventType::ControllerAxis;
        ev.button = e.caxis.axis;
        // The raw range is lopsided, -32768 to 32767. Dividing by 32767 makes the top exactly 1
        // and the bottom slightly below -1, which the max trims.
        ev.x = std::max(-1.0f, static_cast<float>(e.caxis.value) / 32767.0f);
        break;
      default: continue;
    }
    out.push_back(ev);
  }
}

void Window::Present() {
  if (!impl_) return;
  // At most one frame in flight. A swap that does not wait (no vsync, the offscreen driver, a
  // software rasterizer) otherwise lets the driver queue frame after frame, and its memory grows
  // with every frame drawn.
  GLsync frame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  SDL_GL_SwapWindow(impl_->window);
  // Waits for the previous frame's fence, not the one just made, so the CPU can prepare one frame
  // while the GPU finishes another. The first call has no fence and does not wait.
  if (impl_->lastFrame != nullptr) {
    constexpr GLuint64 kSecond = 1000000000ull;
    GLenum result = GL_TIMEOUT_EXPIRED;
    // Waits up to five seconds in one-second tries, then carries on, so a stalled driver cannot
    // hang the program here for good. A signalled fence or a failed wait ends the loop at once.
    for (int tries = 0; tries < 5 && result == GL_TIMEOUT_EXPIRED; ++tries) {
      result = glClientWaitSync(impl_->lastFrame, GL_SYNC_FLUSH_COMMANDS_BIT, kSecond);
    }
    glDeleteSync(impl_->lastFrame);
  }
  impl_->lastFrame = frame;
}

void Window::MakeCurrent() {
  if (impl_) SDL_GL_MakeCurrent(impl_->window, impl_->context);
}

// Returns whether the driver accepted the interval. The setting applies to the current context, so
// this window's must be current.
bool Window::SetVSync(bool on) {
  if (!impl_) return false;
  return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
}

void Window::SetTitle(const std::string& title) {
  if (impl_) SDL_SetWindowTitle(impl_->window, title.c_str());
}

bool Window::SetFullscreen(bool on) {
  if (!impl_) return false;
  // Uses desktop fullscreen, which keeps the display's own mode and covers the screen instead of
  // switching resolution.
  return SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

bool Window::IsFullscreen() const {
  // SDL's desktop fullscreen flag contains this bit, so the test holds for the mode SetFullscreen
  // uses.
  return impl_ && (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN) != 0;
}

glm::ivec2 Window::Position() const {
  glm::ivec2 place(0);
  if (impl_) SDL_GetWindowPosition(impl_->window, &place.x, &place.y);
  return place;
}

void Window::SetSize(glm::ivec2 size) {
  if (impl_) SDL_SetWindowSize(impl_->window, size.x, size.y);
}

void Window::SetPosition(glm::ivec2 place) {
  if (impl_) SDL_SetWindowPosition(impl_->window, place.x, place.y);
}

glm::ivec2 Window::Size() const {
  glm::ivec2 size(0);
  if (impl_) SDL_GetWindowSize(impl_->window, &size.x, &size.y);
  return size;
}

// Pixels to render into, which can exceed Size on a high-DPI display; viewports and event
// positions belong to this one.
glm::ivec2 Window::DrawableSize() const {
  glm::ivec2 size(0);
  if (impl_) SDL_GL_GetDrawableSize(impl_->window, &size.x, &size.y);
  return size;
}

bool Window::IsOffscreen() const { return impl_ && impl_->offscreen; }

const std::string& Window::Description() const {
  // Static so that the returned reference stays valid when there is no Impl to hold a string.
  // While open, the reference lasts only until the window closes.
  static const std::string closed = "closed";
  return impl_ ? impl_->description : closed;
}

}  // namespace engine::render
