#pragma once
// UiSystem: the UI's part of the frame loop. It keeps the screen size and the safe area, the
// canvases, lays them out, delivers pointer events to what lies under the pointer and draws
// every canvas into the renderer's 2D overlay.
//
//   auto& input = engine.AddSystem<engine::Input>(engine);   // first: its OnInput runs before
//   auto& ui = engine.AddSystem<engine::ui::UiSystem>(engine);
//   ui.SetScreenSize(window.DrawableSize());                // again on every resize
//   ui.SetOverlay(&renderer.Overlay());                     // windowed runs; headless: leave it
//   ...the system that calls renderer.RenderFrame is added after this one.
//
// Each frame:
//   OnInput  delivers the pointer events injected since the last frame, then the Input
//            system's pointer events of this frame (event_system.h), hit-testing the layout
//            the last frame was drawn with (what the player saw and touched).
//   OnDraw   lays every canvas out, once a frame (after gameplay moved things; setting a
//            RectTransform's values lays its subtree out at once besides), then draws the
//            canvases, lowest sort order first, each object before its children and children
//            in sibling order: later is on top. Hit tests run in the reverse of this order.
// Headless (no overlay) everything but the drawing works: layout, hit tests, events. The
// per-frame walks find each object's RectTransform and graphics without a cast per component
// (RectTransform::Of, RectTransform::Graphics).

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/engine.h"
#include "engine/input/pointer_event.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/safe_area.h"

namespace engine::render {
class OverlayBatch;
}

namespace engine::ui {

class Canvas;
class EventSystem;
class Graphic;

class UiSystem final : public EngineSystem {
 public:
  static constexpr glm::ivec2 kDefaultScreenSize{540, 960};
  static constexpr glm::vec2 kDefaultReferenceResolution{1080.0f, 1920.0f};

  // Takes up the canvases already enabled in the engine and the safe-area setting of the
  // environment (TORNADO_SAFE_AREA, safe_area.h; a bad value is logged and ignored).
  explicit UiSystem(Engine& engine);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // The engine's UiSystem: null when none was added / throws ScriptError when none.
  static UiSystem* Find(const Engine& engine);
  static UiSystem& Of(const Engine& engine);

  Engine& engine() const { return *engine_; }

  // ---- Screen -----------------------------------------------------------------------------
  // Drawable pixels. Setting it lays every canvas out at once; sizes below 1 are taken as 1.
  glm::ivec2 ScreenSize() const { return screenSize_; }
  void SetScreenSize(glm::ivec2 size);
  const SafeAreaInsets& safeAreaInsets() const { return insets_; }
  void SetSafeAreaInsets(const SafeAreaInsets& insets);
  // The safe part of the screen in pixels (origin bottom-left); the whole screen without
  // insets, never less than a point.
  Rect SafeRect() const;
  // The reference resolution of canvases that do not set their own: the project's
  // (project.json "referenceResolution") when the engine has content, else 1080 x 1920.
  glm::vec2 DefaultReferenceResolution() const;

  // ---- Canvases and layout ------------------------------------------------------------------
  // The enabled root canvases in draw order (sort order, then the order they were enabled).
  std::vector<Canvas*> Canvases() const;
  // Fits every root canvas to the screen and lays out everything under it.
  void Layout();

  // ---- Pointer events -----------------------------------------------------------------------
  // Queues a pointer event for the next frame's OnInput, where it is delivered before the
  // Input system's events of that frame.
  void InjectPointer(const PointerEvent& event);
  // The topmost raycast target under the screen point, or null.
  Graphic* Raycast(glm::vec2 screenPoint) const;
  EventSystem& events() { return *events_; }

  // ---- Drawing ------------------------------------------------------------------------------
  // The overlay OnDraw draws into; null (the default, and headless) draws nothing.
  void SetOverlay(render::OverlayBatch* overlay) { overlay_ = overlay; }
  // Lays out and draws every canvas into the overlay now. Sprites load their pictures on first
  // use, which needs the renderer's GL context.
  void Draw(render::OverlayBatch& overlay);
  // The graphics that would be drawn, back to front.
  std::vector<Graphic*> GraphicsInDrawOrder() const;

  // EngineSystem
  void OnInput() override;
  void OnDraw() override;

 private:
  friend class Canvas;
  void Register(Canvas& canvas);
  void DrawLaidOut(render::OverlayBatch& overlay);
  void Unregister(Canvas& canvas);

  struct Entry {
    Canvas* canvas;
    uint64_t order;  // when it was enabled
  };

  Engine* engine_;
  glm::ivec2 screenSize_ = kDefaultScreenSize;
  SafeAreaInsets insets_;
  std::vector<Entry> canvases_;
  uint64_t nextOrder_ = 0;
  std::vector<PointerEvent> injected_;
  std::unique_ptr<EventSystem> events_;
  render::OverlayBatch* overlay_ = nullptr;
};

}  // namespace engine::ui
