/*
 * Turns a stream of platform events into per-frame state that the getters read. OnInput clears the
 * last frame's transitions, joins carried, queued and polled events into one list and applies them
 * in order. Each accepted transition notes its channel in changed_; a second one on the same
 * channel in that frame is refused, and the rest of the list moves to carried_. The left mouse
 * button and fingers share the pointer path, which also maintains the touches, the primary pointer
 * and the pointer events.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {

using render::PlatformEvent;
using render::PlatformEventType;

namespace {

// Buttons 0 to 7 have a slot in buttons_; the range checks before each index rely on this same
// number.
constexpr int kMaxMouseButtons = 8;

}  // namespace

std::string_view ToName(PointerPhase phase) {
  switch (phase) {
    case PointerPhase::Down: return "Down";
    case PointerPhase::Drag: return "Drag";
    case PointerPhase::Up: return "Up";
  }
  return "Unknown";
}

std::string_view ToName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began: return "Began";
    case TouchPhase::Moved: return "Moved";
    case TouchPhase::Stationary: return "Stationary";
    case TouchPhase::Ended: return "Ended";
  }
  return "Unknown";
}

Input::Input(Engine& engine) : engine_(engine), buttons_(kMaxMouseButtons) {}

Input::~Input() = default;

void Input::Feed(const std::vector<PlatformEvent>& events) {
  queued_.insert(queued_.end(), events.begin(), events.end());
}

void Input::Push(const PlatformEvent& event) { queued_.push_back(event); }

// The input owns the source; the returned pointer is valid until RemoveSource or the input's end.
InputSource* Input::AddSource(std::unique_ptr<InputSource> source) {
  if (!source) return nullptr;
  sources_.push_back(std::move(source));
  return sources_.back().get();
}

void Input::RemoveSource(const InputSource* source) {
  std::erase_if(sources_, [&](const std::unique_ptr<InputSource>& s) { return s.get() == source; });
}

void Input::OnInput() {
  BeginFrame();

  // Deferred events first, then what was fed since the last frame, then the sources: the
  // order in which they happened.
  frameEvents_.clear();
  // The swap leaves carried_ empty, so that events applied in this frame are not played again in
  // the next.
  frameEvents_.swap(carried_);
  const size_t firstNew = frameEvents_.size();
  frameEvents_.insert(frameEvents_.end(), queued_.begin(), queued_.end());
  queued_.clear();
  for (auto& source : sources_) source->Poll(engine_.time(), frameEvents_);
  // Skipping the first firstNew events keeps a deferred event from being observed twice: with 2
  // carried and 3 new, the observer gets the last 3.
  if (observer_) {
    observer_(engine_.time(), std::span<const PlatformEvent>(frameEvents_).subspan(firstNew));
  }

  for (size_t i = 0; i < frameEvents_.size(); ++i) {
    // For press, release, motion of one key and the mouse in a frame, the release is refused at
    // index 1, so release and motion both wait; letting the motion through would reorder them.
    if (!Apply(frameEvents_[i])) {
      carried_.assign(frameEvents_.begin() + static_cast<std::ptrdiff_t>(i), frameEvents_.end());
      break;
    }
  }
}

void Input::BeginFrame() {
  for (auto& key : keys_) key.down = key.up = false;
  for (auto& button : buttons_) button.down = button.up = false;
  primary_.down = primary_.up = false;
  primary_.delta = glm::vec2(0.0f);
  // A touch that ended stays readable for the frame of its release and goes here, before its
  // finger id can begin a new touch.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
  for (auto& touch : touches_) {
    touch.phase = TouchPhase::Stationary;
    touch.delta = glm::vec2(0.0f);
  }
  pointerEvents_.clear();
  changed_.clear();
}

// A false return means the same event is applied again in full next frame, so a refusing handler
// must leave held states, pointers and changed_ as they were.
bool Input::Apply(const PlatformEvent& event) {
  const glm::vec2 position(event.x, event.y);
  switch (event.type) {
    case PlatformEventType::KeyDown:
      if (event.repeat) return true;
      return ApplyKey(event.key, true);
    case PlatformEventType::KeyUp:
      return ApplyKey(event.key, false);
    case PlatformEventType::MouseDown:
      return ApplyMouseButton(event.button, true, position);
    case PlatformEventType::MouseUp:
      return ApplyMouseButton(event.button, false, position);
    case PlatformEventType::MouseMotion:
      mousePosition_ = position;
      // A mouse with its left button down drags its pointer. Otherwise it is hovering, and moves
      // the primary position just while nothing holds the primary pointer, so a finger's position
      // is not overwritten.
      if (FindPointer(true, kMousePointerId) != nullptr) {
        ApplyPointerMove(true, kMousePointerId, position);
      } else if (!primary_.held) {
        primary_.position = position;
      }
      return true;
    case PlatformEventType::FingerDown:
      return ApplyPointerDown(false, event.fingerId, position);
    case PlatformEventType::FingerMotion:
      ApplyPointerMove(false, event.fingerId, position);
      return true;
    case PlatformEventType::FingerUp:
      return ApplyPointerUp(false, event.fingerId, position);
    case PlatformEventType::ControllerAxis:
      // A stick is a level, not a transition: the last position of the frame counts.
      if (event.button >= 0 && event.button < render::kControllerAxisCount && std::isfinite(event.x)) {
        axes_[static_cast<size_t>(event.button)] = std::clamp(event.x, -1.0f, 1.0f);
      }
      return true;
    default:
      // Window and app events are the frame loop's business.
      return true;
  }
}

bool Input::ApplyKey(Key key, bool down) {
  ButtonState* state = KeyState(key);
  if (state == nullptr) {
    // The table grows to the highest key value seen; growing may move its storage, hence the
    // second lookup.
    keys_.resize(static_cast<size_t>(key) + 1);
    state = KeyState(key);
  }
  // This test comes before the channel check, so a redundant press or release is swallowed rather
  // than holding up the events behind it.
  if (state->held == down) return true;
  const ChannelId channel{Channel::KeyboardKey, static_cast<std::int64_t>(key)};
  if (Changed(channel)) return false;
  changed_.push_back(channel);
  state->held = down;
  (down ? state->down : state->up) = true;
  return true;
}

bool Input::ApplyMouseButton(int button, bool down, glm::vec2 position) {
  if (button < 0 || button >= kMaxMouseButtons) return true;
  mousePosition_ = position;
  ButtonState& state = buttons_[static_cast<size_t>(button)];
  if (state.held == down) return true;
  const ChannelId channel{Channel::MouseButton, button};
  if (Changed(channel)) return false;
  // The button's own state changes after the pointer has accepted the event. If a finger released
  // the primary pointer earlier in this frame, a left press is refused there and the button must
  // stay up until the retry.
  if (button == 0) {
    // The left button is also the mouse pointer.
    if (!(down ? ApplyPointerDown(true, kMousePointerId, position) : ApplyPointerUp(true, kMousePointerId, position))) {
      return false;
    }
  }
  changed_.push_back(channel);
  state.held = down;
  (down ? state.down : state.up) = true;
  return true;
}

// Both channels are tested before anything is written, so a refusal leaves no half-made pointer.
// The primary channel matters just when this pointer would take the primary role.
bool Input::ApplyPointerDown(bool mouse, std::int64_t id, glm::vec2 position) {
  if (FindPointer(mouse, id) != nullptr) return true;
  const ChannelId channel{mouse ? Channel::MousePointer : Channel::Finger, id};
  const ChannelId primaryChannel{Channel::Primary, 0};
  // The role is taken at a press alone: when finger 1 lifts while finger 2 stays down, finger 2
  // does not inherit it, and the next pointer to go down becomes primary.
  const bool becomesPrimary = !primary_.held;
  if (Changed(channel) || (becomesPrimary && Changed(primaryChannel))) return false;

  changed_.push_back(channel);
  pointers_.push_back({id, mouse, position});
  if (!mouse) touches_.push_back({id, position, glm::vec2(0.0f), TouchPhase::Began});
  if (becomesPrimary) {
    changed_.push_back(primaryChannel);
    primary_.held = true;
    primary_.down = true;
    primary_.position = position;
    primary_.pointerId = id;
    primaryIsMouse_ = mouse;
  }
  pointerEvents_.push_back({PointerPhase::Down, position, glm::vec2(0.0f), id, becomesPrimary});
  return true;
}

bool Input::ApplyPointerUp(bool mouse, std::int64_t id, glm::vec2 position) {
  ActivePointer* pointer = FindPointer(mouse, id);
  if (pointer == nullptr) return true;
  const ChannelId channel{mouse ? Channel::MousePointer : Channel::Finger, id};
  const ChannelId primaryChannel{Channel::Primary, 0};
  // Read before primary_.held is cleared below, since IsPrimary answers false once nothing is
  // held.
  const bool isPrimary = IsPrimary(mouse, id);
  if (Changed(channel) || (isPrimary && Changed(primaryChannel))) return false;

  changed_.push_back(channel);
  // Computed before the erase, which invalidates `pointer`. A finger last at (100, 50) and lifted
  // at (110, 50) gives (10, 0), so movement that arrives with the release is not lost.
  const glm::vec2 delta = position - pointer->position;
  std::erase_if(pointers_, [&](const ActivePointer& p) { return p.mouse == mouse && p.id == id; });
  if (!mouse) {
    if (Touch* touch = FindTouch(id)) {
      touch->delta += delta;
      touch->position = position;
      touch->phase = TouchPhase::Ended;
    }
  }
  if (isPrimary) {
    changed_.push_back(primaryChannel);
    primary_.held = false;
    primary_.up = true;
    primary_.delta += delta;
    primary_.position = position;
  }
  pointerEvents_.push_back({PointerPhase::Up, position, delta, id, isPrimary});
  return true;
}

// Moves are not transitions: they record no channel and are never deferred on their own account,
// so several can add up in one frame. Steps of 5 and 7 pixels give two Drag events and a frame
// delta of 12.
void Input::ApplyPointerMove(bool mouse, std::int64_t id, glm::vec2 position) {
  ActivePointer* pointer = FindPointer(mouse, id);
  if (pointer == nullptr) return;
  const glm::vec2 delta = position - pointer->position;
  if (delta == glm::vec2(0.0f)) return;
  pointer->position = position;
  if (!mouse) {
    if (Touch* touch = FindTouch(id)) {
      touch->delta += delta;
      touch->position = position;
      // A finger that went down this frame stays Began even if it also moved; the movement shows
      // in its delta.
      if (touch->phase == TouchPhase::Stationary) touch->phase = TouchPhase::Moved;
    }
  }
  const bool isPrimary = IsPrimary(mouse, id);
  if (isPrimary) {
    primary_.delta += delta;
    primary_.position = position;
  }
  pointerEvents_.push_back({PointerPhase::Drag, position, delta, id, isPrimary});
}

Input::ActivePointer* Input::FindPointer(bool mouse, std::int64_t id) {
  for (auto& pointer : pointers_) {
    if (pointer.mouse == mouse && pointer.id == id) return &pointer;
  }
  return nullptr;
}

Touch* Input::FindTouch(std::int64_t fingerId) {
  for (auto& touch : touches_) {
    // An ended touch is passed over because it is listed until the next frame but no longer tracks
    // a finger.
    if (touch.fingerId == fingerId && touch.phase != TouchPhase::Ended) return &touch;
  }
  return nullptr;
}

bool Input::IsPrimary(bool mouse, std::int64_t id) const {
  // The device is compared as well as the id, because mouse and finger ids are separate number
  // spaces.
  return primary_.held && primaryIsMouse_ == mouse && primary_.pointerId == id;
}

bool Input::Changed(ChannelId id) const { return std::find(changed_.begin(), changed_.end(), id) != changed_.end(); }

Input::ButtonState* Input::KeyState(Key key) {
  const auto index = static_cast<size_t>(key);
  return index < keys_.size() ? &keys_[index] : nullptr;
}

const Input::ButtonState* Input::KeyState(Key key) const {
  const auto index = static_cast<size_t>(key);
  return index < keys_.size() ? &keys_[index] : nullptr;
}

bool Input::GetKey(Key key) const {
  const ButtonState* state = KeyState(key);
  return state != nullptr && state->held;
}

// Axes are not reset by BeginFrame: the last reported level holds until another report replaces
// it.
float Input::GetAxis(ControllerAxis axis) const {
  const auto index = static_cast<size_t>(axis);
  return index < axes_.size() ? axes_[index] : 0.0f;
}

bool Input::GetKeyDown(Key key) const {
  const ButtonState* state = KeyState(key);
  return state != nullptr && state->down;
}

bool Input::GetKeyUp(Key key) const {
  const ButtonState* state = KeyState(key);
  return state != nullptr && state->up;
}

// Button 0 reads the primary pointer rather than buttons_[0], so a touch answers too. While a
// finger is primary, a left mouse button held beside it does not affect this result.
bool Input::GetMouseButton(int button) const {
  if (button == 0) return primary_.held;
  return button > 0 && button < kMaxMouseButtons && buttons_[static_cast<size_t>(button)].held;
}

bool Input::GetMouseButtonDown(int button) const {
  if (button == 0) return primary_.down;
  return button > 0 && button < kMaxMouseButtons && buttons_[static_cast<size_t>(button)].down;
}

bool Input::GetMouseButtonUp(int button) const {
  if (button == 0) return primary_.up;
  return button > 0 && button < kMaxMouseButtons && buttons_[static_cast<size_t>(button)].up;
}

Touch Input::GetTouch(int index) const {
  if (index < 0 || index >= touchCount()) return {};
  return touches_[static_cast<size_t>(index)];
}

}  // namespace engine
