#pragma once
// AudioSource: a component that plays audio clips through the engine's AudioDevice.
//
//   auto& source = object.AddComponent<engine::AudioSource>();
//   source.SetVolume(0.8f);
//   source.PlayOneShot(clip);         // overlaps whatever the source already plays
//   source.PlayOneShot(clip, 0.5f);   // at half the source's volume
//
// Its own clip (`clip`) plays with Play, from the start, looping when `loop` is set; one-shots
// come on top, each on its own voice. The volume applies to every sound of the source, those
// already playing included. Disabling or destroying the source stops its sounds; a disabled
// source plays nothing (a warning says so), nor does one in an engine without an AudioDevice
// (a warning once per source).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"
#include "engine/core/runtime_state.h"

namespace engine {

class AudioClip;
class AudioDevice;

class AudioSource : public Component {
 public:
  AudioSource() = default;

  static void Describe(TypeBuilder<AudioSource>& type);

  // 0 (silent) to 1; values outside (from content too) are clamped.
  float volume() const;
  void SetVolume(float volume);
  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
  void SetClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }

  bool loop = false;         // Play repeats the clip until Stop
  bool playOnAwake = false;  // Play each time the source becomes active and enabled

  // Plays `clip` from the start (restarting it when it already plays); one-shots go on.
  void Play();
  // Stops the clip and every one-shot of this source.
  void Stop();
  // Plays the clip once, on top of everything the source plays, at volume × volumeScale and at
  // `pitch` (1 as recorded; AudioDevice::Play).
  void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale = 1.0f, float pitch = 1.0f);
  // The voices of the one-shots now playing, oldest first (for a look at their pitch).
  std::vector<std::uint64_t> OneShotVoices() const;
  // The source's clip or any of its one-shots sounds.
  bool isPlaying() const;
  // Sounds of this source now playing (its clip and one-shots).
  int PlayingCount() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Sound {
    std::uint64_t voice = 0;
    float volumeScale = 1.0f;
  };

  // The device to play on; null (after a warning) when the engine has none or the source is
  // not active and enabled.
  AudioDevice* PlaybackDevice(const char* operation);

  float volume_ = 1.0f;
  std::shared_ptr<const AudioClip> clip_;
  // What is playing: a copy of the source plays nothing yet.
  struct Playing {
    Sound clipSound;
    std::vector<Sound> oneShots;
    bool warnedNoDevice = false;
  };
  RuntimeState<Playing> playing_;
};

}  // namespace engine
