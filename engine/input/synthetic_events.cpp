/*
 * Builds platform events by value and shares no state, so calls may come in any order. The
 * pointer, finger and key builders choose the event type and hand it to a helper that fills in the
 * fields for that kind of event; the rest keep PlatformEvent's defaults. Nothing is queued here:
 * the caller passes the event on.
 */
#include "engine/input/synthetic_events.h"

namespace engine::synthetic {
namespace {

using render::PlatformEvent;
using render::PlatformEventType;

PlatformEvent At(PlatformEventType type, float x, float y) {
  PlatformEvent event;
  event.type = type;
  event.x = x;
  event.y = y;
  return event;
}

PlatformEvent Mouse(PlatformEventType type, float x, float y, int button) {
  PlatformEvent event = At(type, x, y);
  event.button = button;
  return event;
}

PlatformEvent Finger(PlatformEventType type, std::int64_t fingerId, float x, float y) {
  PlatformEvent event = At(type, x, y);
  event.fingerId = fingerId;
  return event;
}

PlatformEvent KeyEvent(PlatformEventType type, render::Key key) {
  PlatformEvent event;
  event.type = type;
  event.key = key;
  return event;
}

}  // namespace

PlatformEvent PointerDown(float x, float y, int button) { return Mouse(PlatformEventType::MouseDown, x, y, button); }
// Goes through At rather than Mouse, so the button field keeps its default whatever is held.
PlatformEvent PointerMove(float x, float y) { return At(PlatformEventType::MouseMotion, x, y); }
PlatformEvent PointerUp(float x, float y, int button) { return Mouse(PlatformEventType::MouseUp, x, y, button); }

PlatformEvent FingerDown(std::int64_t fingerId, float x, float y) {
  return Finger(PlatformEventType::FingerDown, fingerId, x, y);
}
PlatformEvent FingerMove(std::int64_t fingerId, float x, float y) {
  return Finger(PlatformEventType::FingerMotion, fingerId, x, y);
}
PlatformEvent FingerUp(std::int64_t fingerId, float x, float y) {
  return Finger(PlatformEventType::FingerUp, fingerId, x, y);
}

PlatformEvent KeyDown(render::Key key) { return KeyEvent(PlatformEventType::KeyDown, key); }
PlatformEvent KeyUp(render::Key key) { return KeyEvent(PlatformEventType::KeyUp, key); }

PlatformEvent ControllerAxis(render::ControllerAxis axis, float position) {
  PlatformEvent event;
  event.type = PlatformEventType::ControllerAxis;
  // The axis travels in the button field and its position in x, unclamped, so a reader must check
  // the type before taking them for a mouse button or a pixel position.
  event.button = static_cast<int>(axis);
  event.x = position;
  return event;
}

}  // namespace engine::synthetic
