#pragma once
// Input: keys, mouse buttons, touches and the primary pointer, as per-frame state.
//
// One per engine, added before the UI system so that its OnInput runs first:
//
//   auto& input = engine.AddSystem<engine::Input>(engine);
//   input.AddSource(engine::ScriptedInput::Load("run.json"));   // headless runs
//   ...each frame: input.Feed(window.PollEvents()); engine.RunFrame(dt);
//   if (input.GetKeyDown(engine::Key::Space)) ...
//   if (input.GetMouseButton(0)) ...            // the primary pointer; a touch counts
//   for (auto& e : input.PointerEvents()) ...   // down / drag / up, in order
//   float x = input.GetAxis(engine::ControllerAxis::LeftX);   // a game controller's left stick
//
// Events fed or pushed between frames, then the events of every source, are applied at the
// start of the next frame (OnInput), in order. Every transition is visible for one whole
// frame: when a key, button or pointer would change twice within one frame (pressed and
// released between two frames), the second change and every event after it wait for the next
// frame, so a quick tap still reads as held for one frame and released in the next.
// Key repeats, a press of a key already held and a release of one not held are ignored.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/engine.h"
#include "engine/input/input_source.h"
#include "engine/input/key_names.h"
#include "engine/input/pointer_event.h"
#include "engine/render/platform_event.h"

namespace engine {

class Input : public EngineSystem {
 public:
  explicit Input(Engine& engine);
  ~Input() override;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // Queues the window's events (or any others) for the next frame.
  void Feed(const std::vector<render::PlatformEvent>& events);
  void Push(const render::PlatformEvent& event);
  // Sources are polled each frame after the fed events, in the order they were added.
  // Adding a null source does nothing and returns null.
  InputSource* AddSource(std::unique_ptr<InputSource> source);
  void RemoveSource(const InputSource* source);
  // Called at the start of every frame, before any event is applied, with the events that
  // reach the input for the first time in that frame (fed ones, then the sources', in order;
  // not those deferred from the frame before): a run's recorder keeps them. Empty: none.
  using EventObserver = std::function<void(const Time& time, std::span<const render::PlatformEvent> events)>;
  void SetEventObserver(EventObserver observer) { observer_ = std::move(observer); }

  void OnInput() override;

  // Keys: held now, pressed this frame, released this frame.
  bool GetKey(Key key) const;
  bool GetKeyDown(Key key) const;
  bool GetKeyUp(Key key) const;
  // Button 0 is the primary pointer (the left mouse button or the first touch); 1 right and
  // 2 middle are the mouse's own.
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;

  // A game controller's axis where it last was reported: -1 to 1 for the sticks, 0 to 1 for
  // the triggers (0 when no controller said otherwise). With several controllers, the last one
  // moved.
  float GetAxis(ControllerAxis axis) const;

  const PointerState& primaryPointer() const { return primary_; }
  // Where the mouse last was (pixels, origin bottom-left).
  glm::vec2 mousePosition() const { return mousePosition_; }
  // Fingers on the screen this frame, in the order they went down; a finger lifted this frame
  // is still listed, in the Ended phase.
  int touchCount() const { return static_cast<int>(touches_.size()); }
  // The touch at `index` (0 to touchCount() - 1); a default Touch when out of range.
  Touch GetTouch(int index) const;
  // This frame's pointer transitions of every pointer, in the order they happened.
  const std::vector<PointerEvent>& PointerEvents() const { return pointerEvents_; }

 private:
  struct ActivePointer {
    std::int64_t id = 0;
    bool mouse = false;
    glm::vec2 position{0.0f};
  };
  struct ButtonState {
    bool held = false;
    bool down = false;
    bool up = false;
  };
  // What changed this frame: a key, a mouse button, a pointer or the primary pointer.
  enum class Channel : std::uint8_t { KeyboardKey, MouseButton, MousePointer, Finger, Primary };
  struct ChannelId {
    Channel channel;
    std::int64_t id;
    bool operator==(const ChannelId&) const = default;
  };

  void BeginFrame();
  // Applies one event; false when it must wait for the next frame.
  bool Apply(const render::PlatformEvent& event);
  bool ApplyKey(Key key, bool down);
  bool ApplyMouseButton(int button, bool down, glm::vec2 position);
  bool ApplyPointerDown(bool mouse, std::int64_t id, glm::vec2 position);
  bool ApplyPointerUp(bool mouse, std::int64_t id, glm::vec2 position);
  void ApplyPointerMove(bool mouse, std::int64_t id, glm::vec2 position);
  ActivePointer* FindPointer(bool mouse, std::int64_t id);
  Touch* FindTouch(std::int64_t fingerId);
  bool IsPrimary(bool mouse, std::int64_t id) const;
  bool Changed(ChannelId id) const;
  ButtonState* KeyState(Key key);
  const ButtonState* KeyState(Key key) const;

  Engine& engine_;
  std::vector<render::PlatformEvent> queued_;  // fed since the last frame
  std::vector<render::PlatformEvent> carried_;  // deferred from the last frame
  std::vector<render::PlatformEvent> frameEvents_;
  std::vector<std::unique_ptr<InputSource>> sources_;
  EventObserver observer_;

  std::vector<ButtonState> keys_;     // by Key value
  std::vector<ButtonState> buttons_;  // the mouse's own buttons by number
  std::vector<ActivePointer> pointers_;
  PointerState primary_;
  bool primaryIsMouse_ = false;
  std::vector<Touch> touches_;
  glm::vec2 mousePosition_{0.0f};
  std::array<float, render::kControllerAxisCount> axes_{};
  std::vector<PointerEvent> pointerEvents_;
  std::vector<ChannelId> changed_;
};

}  // namespace engine
