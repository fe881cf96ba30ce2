#pragma once
// EventSystem: turns pointer transitions into calls on the UI objects under the pointer. The
// UiSystem owns one and feeds it each frame (ui_system.h); pointer_handlers.h says who
// receives what.
//
// Per pointer (the mouse, each finger), from its press to its release:
//   Down  the topmost raycast target under the pointer is found (canvases by sort order, then
//         draw order: later siblings are on top); from it up through its parents the nearest
//         down, drag, up and click handlers are found and kept for this press; the down
//         handler gets OnPointerDown.
//   Drag  the drag handler kept at the press gets OnDrag, even when the pointer has left it.
//   Up    the up handler kept at the press gets OnPointerUp; then, when the topmost target
//         under the pointer now leads to the same click handler, it gets OnPointerClick.
// A raycast target covering the screen (a dialog's dimmed backdrop) takes the hits, so what
// lies under a dialog gets nothing. Handlers whose object was destroyed or deactivated, or
// whose component was disabled, since the press are skipped. An exception in a handler is
// logged with its object and component, and delivery goes on.

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/ref.h"
#include "engine/input/pointer_event.h"

namespace engine {
class SceneObject;
}

namespace engine::ui {

class UiSystem;
struct PointerEventData;

class EventSystem {
 public:
  explicit EventSystem(UiSystem& ui) : ui_(&ui) {}

  // Delivers one pointer transition now. A drag or release of a pointer with no press is
  // ignored; a second press of a pointer replaces its first.
  void Process(const PointerEvent& event);

  // The object that received the pointer's press (its down handler, else its click handler),
  // or null when the pointer is not pressed or its press met no handler.
  SceneObject* PressedObject(std::int64_t pointerId) const;
  // The pointer is held and its press began over a raycast target.
  bool IsPointerOverUi(std::int64_t pointerId) const;
  // Forgets every press without delivering anything.
  void Reset() { presses_.clear(); }

 private:
  struct Press {
    std::int64_t pointerId = 0;
    bool overUi = false;
    glm::vec2 pressPosition{0.0f};
    Ref<SceneObject> down;
    Ref<SceneObject> drag;
    Ref<SceneObject> up;
    Ref<SceneObject> click;
  };

  Press* FindPress(std::int64_t pointerId);
  const Press* FindPress(std::int64_t pointerId) const;
  PointerEventData MakeData(const PointerEvent& event, const Press& press, SceneObject* hit) const;

  UiSystem* ui_;
  std::vector<Press> presses_;
};

}  // namespace engine::ui
