#pragma once
// What the event system hands to the components under the pointer: the pointer's event data
// and the interfaces a component implements to receive presses, drags, releases and clicks.
//
//   class Knob : public engine::Component, public engine::ui::IDragHandler {
//    public:
//     void OnDrag(const engine::ui::PointerEventData& e) override { ... e.position ... }
//   };
//
// Who receives what (event_system.h): a press goes to the nearest object, from the topmost
// raycast target under the pointer up through its parents, that has a down handler; the drags
// and the release of that press go to the objects that had a drag and an up handler at the
// press, wherever the pointer is by then; a click goes to the object with a click handler that
// was pressed, when the release is over it again. On that object every active and enabled
// component implementing the interface is called, in component order.

#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/core/ref.h"
#include "engine/input/pointer_event.h"

namespace engine {
class SceneObject;
}

namespace engine::ui {

struct PointerEventData {
  // Screen pixels, origin bottom-left.
  glm::vec2 position{0.0f};
  // Movement since this pointer's previous event; zero for a press.
  glm::vec2 delta{0.0f};
  // Where the press began.
  glm::vec2 pressPosition{0.0f};
  std::int64_t pointerId = kMousePointerId;
  PointerPhase phase = PointerPhase::Down;
  // The topmost raycast target under the pointer now (null over nothing), and the object that
  // received the press.
  Ref<SceneObject> pointerCurrentRaycast;
  Ref<SceneObject> pointerPress;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

}  // namespace engine::ui
