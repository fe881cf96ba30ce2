#pragma once
// EventTrigger: relays the pointer events its object receives to methods bound in content, or
// to listeners added in code. An input area is a (usually invisible) raycast-target image with
// an EventTrigger whose pointer-down, drag and pointer-up events are bound to a controller:
//
//   "onPointerDown": [{"object": "Player", "component": "BasicController", "method": "onControllerPressDown"}]
//
// A bound method takes (const engine::ui::PointerEventData&) or nothing. Drags and the release
// of a press that began on the trigger's object keep coming to it when the pointer leaves it.
//
// Its events and what they raise with: docs/content-reference.md.

#include "engine/content/bound_event.h"
#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"
#include "engine/ui/pointer_handlers.h"

namespace engine::ui {

class EventTrigger : public Component,
                     public IPointerDownHandler,
                     public IDragHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
 public:
  static void Describe(TypeBuilder<EventTrigger>& type);

  BoundEvent<const PointerEventData&> onPointerDown;
  BoundEvent<const PointerEventData&> onDrag;
  BoundEvent<const PointerEventData&> onPointerUp;
  BoundEvent<const PointerEventData&> onPointerClick;

  void OnPointerDown(const PointerEventData& eventData) override { onPointerDown.Raise(eventData); }
  void OnDrag(const PointerEventData& eventData) override { onDrag.Raise(eventData); }
  void OnPointerUp(const PointerEventData& eventData) override { onPointerUp.Raise(eventData); }
  void OnPointerClick(const PointerEventData& eventData) override { onPointerClick.Raise(eventData); }
};

}  // namespace engine::ui
