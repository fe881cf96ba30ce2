#pragma once
// MusicPlayer: plays short clips by name through the audio source on its object, and switches
// that source between a set volume and silence. Game logic never calls it: content binds
// PlayOneShot (with a clip name as the fixed argument) to controls and game moments, and
// SetVolume to whatever should switch the sound.
//
//   "onClick": [{"object": "Sound", "component": "MusicPlayer", "method": "PlayOneShot", "args": ["click"]}]
//
// Runs:    Start: takes the AudioSource of its object and fills the name map (UpdateDictionary).
//          PlayOneShot and SetVolume when content calls them.
// Touches: the audio source (one-shots, volume).
// Ends:    nothing of its own runs over frames; the one-shots end with the source.
// Faults:  no AudioSource on the object is a script error at Start. A clip name met twice (or a
//          missing clip in the list) is a script error naming both places; the map stops there,
//          so the clips from that place on cannot be played. Playing a name the map does not
//          hold is a script error naming it, and nothing plays.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/runtime_state.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

class MusicPlayer : public engine::Component {
 public:
  static constexpr float kDefaultVolume = 0.8f;

  static void Describe(engine::TypeBuilder<MusicPlayer>& type);

  // The clips, in the order given; their names (the clip files' names) must be unique.
  std::vector<std::shared_ptr<const engine::AudioClip>> audioClips;
  float volume = kDefaultVolume;  // the source's volume when the sound is switched on

  // The source on this object, from Start on (empty before).
  const engine::Ref<engine::AudioSource>& audioSource() const { return *_audioSource; }
  // Clip name to its place in audioClips, as filled at Start.
  const std::unordered_map<std::string, int32_t>& clipDictionary() const { return *_clipDictionary; }

  // Adds (name -> place) for every clip of audioClips, in order.
  void UpdateDictionary();
  // Plays the clip named `index` once on the source, over whatever it already plays.
  void PlayOneShot(std::string index);
  // The same at `pitch` (1 as recorded; a rising streak of swallows plays higher).
  void PlayOneShotAtPitch(std::string index, float pitch);
  // The source's volume: `volume` when x is true, 0 when false.
  void SetVolume(bool x);

  void Start() override;

 private:
  engine::RuntimeState<engine::Ref<engine::AudioSource>> _audioSource;
  engine::RuntimeState<std::unordered_map<std::string, int32_t>> _clipDictionary;
};

}  // namespace game
