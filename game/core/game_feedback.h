#pragma once
// GameFeedback: the sounds and pulses of the run's moments, and the reach of the settings
// dialog's switches. It relays the moments as events that content binds to the sound player
// (MusicPlayer.PlayOneShot with a clip name) and to its own Pulse, and it applies the game
// manager's isSoundOn and isHapticOn to the engine: sound off mutes the audio device (every
// clip at once, those playing included; on again, each plays at its own volume), haptics off
// stops the pulse under way and every later one.
//
//   "onSwallow": [{"object": "Sound", "component": "GameFeedback", "method": "PlayStreak", "args": ["swallow"]},
//                 {"object": "Sound", "component": "GameFeedback", "method": "Pulse", "args": [0.35]}]
//
// The dose is measured: a pulse comes at most every minPulseInterval seconds of real time (a
// quick streak of swallows ticks, it does not buzz), unless it is stronger than the last one
// sent (a hole right after a swallow still jolts). PlayStreak plays a clip a little higher for
// each call that comes within streakWindow seconds of game time of the one before, up to
// streakMaxPitch, and from 1 again after a pause.
//
// Runs:    Start: listens to the level manager (a prop consumed: onSwallow; a hole touched:
//          onHole) and to the tornado (the spit begins: onSpit). Update, every frame: applies
//          the two switches when they change, raises onGrow when the size stage has gone up
//          since the last frame and onStarArrive when the currency counter's text has changed
//          (a star landed; at most once a frame). Pulse and PlayStreak when content calls them.
// Touches: the engine's AudioDevice (mute) and Haptics (enabled, pulses); the sound player
//          (PlayStreak); reads the game manager's instance (switches, size stage) and the
//          counter label.
// Ends:    its listeners go with it; destroyed, it unmutes the device and turns haptics back on
//          (the switches live only as long as the scene).
// Faults:  a missing level manager, tornado or counter leaves that moment silent, a missing
//          sound player leaves PlayStreak silent (a script error names it); no game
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
class MusicPlayer;
class Tornado;

class GameFeedback : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<GameFeedback>& type);

  engine::Ref<LevelManager> levelManager;
  engine::Ref<Tornado> tornado;
  engine::Ref<engine::ui::Text> currencyText;  // the currency counter
  engine::Ref<MusicPlayer> musicPlayer;        // plays PlayStreak's clips
  float pulseSeconds = 0.06f;                  // length of every pulse
  float minPulseInterval = 0.1f;               // seconds of real time between two pulses at least
  float streakWindow = 0.5f;                   // seconds between two calls that keep a streak going
  float streakStep = 0.05f;                    // pitch added per call of a streak
  float streakMaxPitch = 1.5f;

  engine::BoundEvent<> onSwallow;     // a prop was consumed
  engine::BoundEvent<> onHole;        // the tornado touched a hole
  engine::BoundEvent<> onGrow;        // the size stage went up
  engine::BoundEvent<> onStarArrive;  // the counter went up
  engine::BoundEvent<> onSpit;        // the tornado starts spitting onto the wall

  // A pulse of pulseSeconds at `strength` (0..1) while the game manager's isHapticOn holds, and
  // not within minPulseInterval of the last one sent unless it is stronger.
  void Pulse(float strength);
  // Plays `clip` on the sound player at the streak's pitch (1 when the streak starts).
  void PlayStreak(std::string clip);
  // The pitch the last PlayStreak played at (1 before the first).
  float StreakPitch() const { return _live->streakPitch; }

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
    double lastPulse = -1.0;  // unscaled time of the last pulse sent; < 0: none yet
    float lastStrength = 0.0f;
    double lastStreak = -1.0;  // game time of the last PlayStreak; < 0: none yet
    float streakPitch = 1.0f;
    engine::EventHandle consumed{};
    engine::EventHandle collected{};
    engine::EventHandle spit{};
  };
  engine::RuntimeState<Live> _live;
};

}  // namespace game
