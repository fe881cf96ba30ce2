#pragma once
// The pointer records the input module hands out each frame: the transitions of every pointer
// (for the UI event system), the state of the primary pointer and the touches on the screen.
// Positions are in drawable pixels, origin at the bottom-left corner, y up.

#include <cstdint>
#include <string_view>

#include <glm/vec2.hpp>

namespace engine {

// The pointer id of the mouse (its left button); touches use their finger id.
inline constexpr std::int64_t kMousePointerId = -1;

enum class PointerPhase { Down, Drag, Up };
std::string_view ToName(PointerPhase phase);

// One transition of one pointer, in the order it happened within the frame.
struct PointerEvent {
  PointerPhase phase = PointerPhase::Down;
  glm::vec2 position{0.0f};
  glm::vec2 delta{0.0f};  // since this pointer's previous event; zero for Down
  std::int64_t pointerId = kMousePointerId;
  bool primary = false;  // the event belongs to the primary pointer
};

// The primary pointer: the mouse's left button or the first finger, whichever went down while
// no other was held. It stays primary until it is released.
struct PointerState {
  bool held = false;  // down at the end of this frame's events
  bool down = false;  // went down this frame
  bool up = false;    // was released this frame
  // Where the primary pointer is (or was released); with nothing held it follows the mouse.
  glm::vec2 position{0.0f};
  glm::vec2 delta{0.0f};  // movement this frame
  std::int64_t pointerId = kMousePointerId;
};

enum class TouchPhase { Began, Moved, Stationary, Ended };
std::string_view ToName(TouchPhase phase);

struct Touch {
  std::int64_t fingerId = 0;
  glm::vec2 position{0.0f};
  glm::vec2 delta{0.0f};  // movement this frame
  TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
