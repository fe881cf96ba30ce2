#pragma once
// Builders of the platform events a window would report, for tests and scripted input:
//
//   input.Push(synthetic::PointerDown(270, 480));
//   input.Push(synthetic::KeyDown(Key::Space));
//
// Positions are in drawable pixels, origin bottom-left. Pointer builders make mouse events
// (button 0 unless told); the Finger builders make touch events.

#include <cstdint>

#include "engine/render/platform_event.h"

namespace engine::synthetic {

render::PlatformEvent PointerDown(float x, float y, int button = 0);
// Mouse motion; with the button held it is a drag.
render::PlatformEvent PointerMove(float x, float y);
render::PlatformEvent PointerUp(float x, float y, int button = 0);

render::PlatformEvent FingerDown(std::int64_t fingerId, float x, float y);
render::PlatformEvent FingerMove(std::int64_t fingerId, float x, float y);
render::PlatformEvent FingerUp(std::int64_t fingerId, float x, float y);

render::PlatformEvent KeyDown(render::Key key);
render::PlatformEvent KeyUp(render::Key key);

// A game controller's axis at `position` (-1 to 1).
render::PlatformEvent ControllerAxis(render::ControllerAxis axis, float position);

}  // namespace engine::synthetic
