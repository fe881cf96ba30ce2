/*
 * Follows each pointer from press to release and delivers its events to UI components. A press
 * raycasts, looks up the handlers and stores them in presses_, at most one entry per pointer id;
 * drags and the release use that entry instead of searching again. Only the click needs a second
 * lookup, made after the up handlers have run. Handlers may call back into this class, so delivery
 * works from copies and not from pointers into presses_.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

namespace {

// The nearest object from `object` up through its parents with an active, enabled component
// implementing I.
template <typename I>
SceneObject* FindHandler(SceneObject* object) {
  for (; object != nullptr; object = object->transform().Parent() ? &object->transform().Parent()->object() : nullptr) {
    // An inactive object is passed over but the walk goes on, since a parent further up may still
    // be active.
    if (!object->ActiveInHierarchy()) continue;
    for (const auto& component : object->Components()) {
      // The handler interfaces are not bases of Component, so only a dynamic_cast can find them
      // from a component pointer.
      if (dynamic_cast<I*>(component.get()) != nullptr && component->IsActiveAndEnabled()) return object;
    }
  }
  return nullptr;
}

// Calls `call` on every active, enabled component of the object implementing I.
template <typename I, typename F>
void Deliver(const Ref<SceneObject>& target, F&& call) {
  SceneObject* object = target.Get();
  if (object == nullptr || !object->ActiveInHierarchy() || object->IsDestroyPending()) return;
  // A handler may destroy the object. The loop tests this reference before it touches the raw
  // pointer again.
  Ref<SceneObject> alive(object);
  // By index: a handler may add components (the vector grows, the components stay put).
  for (size_t i = 0; alive && i < object->Components().size(); ++i) {
    // The size is read again on each pass, so a component added by an earlier handler can receive
    // this same event.
    Component* component = object->Components()[i].get();
    auto* handler = dynamic_cast<I*>(component);
    if (handler == nullptr || !component->IsActiveAndEnabled()) continue;
    object->engine().Guarded(*component, [&] { call(*handler); });
  }
}

}  // namespace

void EventSystem::Process(const PointerEvent& event) {
  Graphic* hit = ui_->Raycast(event.position);
  SceneObject* hitObject = hit ? &hit->object() : nullptr;

  switch (event.phase) {
    case PointerPhase::Down: {
      Press press;
      press.pointerId = event.pointerId;
      // Set by any raycast hit, even when no handler is found: a press on a plain image still
      // counts as over the UI.
      press.overUi = hitObject != nullptr;
      press.pressPosition = event.position;
      // Each kind is searched separately, so one press can involve several objects. For a Button
      // inside an EventTrigger's object, down, up and click go to the button, while drags go to
      // the trigger, because Button has no drag handler.
      press.down = FindHandler<IPointerDownHandler>(hitObject);
      press.drag = FindHandler<IDragHandler>(hitObject);
      press.up = FindHandler<IPointerUpHandler>(hitObject);
      press.click = FindHandler<IPointerClickHandler>(hitObject);
      // A replaced press is simply overwritten; its up handler is not called.
      if (Press* old = FindPress(event.pointerId)) {
        *old = press;
      } else {
        presses_.push_back(press);
      }
      const PointerEventData data = MakeData(event, press, hitObject);
      Deliver<IPointerDownHandler>(press.down, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
      break;
    }
    case PointerPhase::Drag: {
      const Press* press = FindPress(event.pointerId);
      if (press == nullptr) return;
      const Press copy = *press;  // a handler may press or release pointers
      const PointerEventData data = MakeData(event, copy, hitObject);
      Deliver<IDragHandler>(copy.drag, [&](IDragHandler& h) { h.OnDrag(data); });
      break;
    }
    case PointerPhase::Up: {
      const Press* found = FindPress(event.pointerId);
      if (found == nullptr) return;
      // Copied and erased before anything is delivered, so a handler that asks about this pointer
      // finds it released, and one that starts a new press with the same id does not lose it
      // afterwards.
      const Press press = *found;
      presses_.erase(std::remove_if(presses_.begin(), presses_.end(),
                                    [&](const Press& p) { return p.pointerId == event.pointerId; }),
                     presses_.end());
      const PointerEventData data = MakeData(event, press, hitObject);
      Deliver<IPointerUpHandler>(press.up, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
      // The up handler may have changed the UI: look again at what is under the pointer.
      Graphic* now = ui_->Raycast(event.position);
      SceneObject* clickNow = FindHandler<IPointerClickHandler>(now ? &now->object() : nullptr);
      // Handler objects are compared, not the raycast hits, so pressing on a button's label and
      // releasing on its background still clicks. The first test keeps two nulls from matching
      // when there is no click handler on either side.
      if (press.click && clickNow == press.click.Get()) {
        Deliver<IPointerClickHandler>(press.click, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
      }
      break;
    }
  }
}

SceneObject* EventSystem::PressedObject(std::int64_t pointerId) const {
  const Press* press = FindPress(pointerId);
  if (press == nullptr) return nullptr;
  if (SceneObject* down = press->down.Get()) return down;
  return press->click.Get();
}

bool EventSystem::IsPointerOverUi(std::int64_t pointerId) const {
  const Press* press = FindPress(pointerId);
  // A pointer that only hovers has no press and gives false, whatever lies under it.
  return press != nullptr && press->overUi;
}

EventSystem::Press* EventSystem::FindPress(std::int64_t pointerId) {
  for (Press& p : presses_) {
    if (p.pointerId == pointerId) return &p;
  }
  return nullptr;
}

const EventSystem::Press* EventSystem::FindPress(std::int64_t pointerId) const {
  for (const Press& p : presses_) {
    if (p.pointerId == pointerId) return &p;
  }
  return nullptr;
}

PointerEventData EventSystem::MakeData(const PointerEvent& event, const Press& press, SceneObject* hit) const {
  PointerEventData data;
  data.position = event.position;
  data.delta = event.delta;
  data.pressPosition = press.pressPosition;
  data.pointerId = event.pointerId;
  data.phase = event.phase;
  data.pointerCurrentRaycast = Ref<SceneObject>(hit);
  // Follows the same preference as PressedObject: the down handler's object first, then the click
  // handler's.
  data.pointerPress = press.down ? press.down : press.click;
  return data;
}

}  // namespace engine::ui
