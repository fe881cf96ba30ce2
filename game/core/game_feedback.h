#pragma once
// GameFeedback: the sounds and pulses of the run's moments, and the reach of the settings
// dialog's switches. It relays the moments as events that content binds to the sound player
// (MusicPlayer.PlayOneShot with a clip name) and to its own Pulse, and it applies the game
// manager's isSoundOn and isHapticOn to the engine: sound off mutes the audio device (every
// clip at once, those playing included; on again, each plays at its own volume), haptics off
// stops the pulse under way and every later one.
//
//   "onSwallow": [{"object": "Sound", "component": "MusicPlayer", "method": "PlayOneShot", "args": ["swallow"]},
//                 {"object": "Sound", "component": "GameFeedback", "method": "Pulse", "args": [0.35]}]
//
// Runs:    Start: listens to the level manager (a prop consumed: onSwallow; a hole touched:
//          onHole) and to the tornado (the spit begins: onSpit). Update, every frame: applies
//          the two switches when they change, raises onGrow when the size stage has gone up
//          since the last frame and onStarArrive when the currency counter's text has changed
//          (a star landed; at most once a frame). Pulse when content calls it.
// Touches: the engine's AudioDevice (mute) and Haptics (enabled, pulses); reads the game
//          manager's instance (switches, size stage) and the counter label.
// Ends:    its listeners go with it; destroyed, it unmutes the device and turns haptics back on
//          (the switches live only as long as the scene).
// Faults:  a missing level manager, tornado or counter leaves that moment silent; no game
//          manager leaves the switches and the stage unread. An engine without an audio device
//          or haptics simply has nothing to switch.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/content/bound_event.h"
#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/runtime_state.h"

namespace engine {
class AudioDevice;
class Haptics;
namespace ui {
class Text;
}
}  // namespace engine

namespace game {

class LevelManager;
class Tornado;

class GameFeedback : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<GameFeedback>& type);

  engine::Ref<LevelManager> levelManager;
  engine::Ref<Tornado> tornado;
  engine::Ref<engine::ui::Text> currencyText;  // the currency counter
  float pulseSeconds = 0.06f;                  // length of every pulse

  engine::BoundEvent<> onSwallow;     // a prop was consumed
  engine::BoundEvent<> onHole;        // the tornado touched a hole
  engine::BoundEvent<> onGrow;        // the size stage went up
  engine::BoundEvent<> onStarArrive;  // the counter went up
  engine::BoundEvent<> onSpit;        // the tornado starts spitting onto the wall

  // A pulse of pulseSeconds at `strength` (0..1) while the game manager's isHapticOn holds.
  void Pulse(float strength);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Live {
    engine::AudioDevice* audio = nullptr;
    engine::Haptics* haptics = nullptr;
    std::optional<bool> soundOn;  // as last applied
    std::optional<bool> hapticOn;
    std::optional<int32_t> stage;  // as seen last frame
    std::optional<std::string> counter;
    engine::EventHandle consumed{};
    engine::EventHandle collected{};
    engine::EventHandle spit{};
  };
  engine::RuntimeState<Live> _live;
};

}  // namespace game
