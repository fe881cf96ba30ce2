/*
 * Exposes the trigger's four pointer events as content fields, so methods can be bound to them
 * there.
 */
#include "engine/ui/event_trigger.h"

#include "engine/content/type_builder.h"

namespace engine::ui {

void EventTrigger::Describe(TypeBuilder<EventTrigger>& type) {
  type.Field("onPointerDown", &EventTrigger::onPointerDown)
      .Field("onDrag", &EventTrigger::onDrag)
      .Field("onPointerUp", &EventTrigger::onPointerUp)
      .Field("onPointerClick", &EventTrigger::onPointerClick);
}

}  // namespace engine::ui
