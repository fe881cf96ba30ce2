#pragma once
// AudioDevice: the sound output, one per engine, and the voices (mixer channels) that
// audio sources play on.
//
//   engine.AddSystem<engine::AudioDevice>(engine, engine::AudioDeviceSettings{.silent = headless});
//
// Opening tries the system's audio (SDL's choice of driver, or SDL_AUDIODRIVER); when that
// cannot be opened it falls back to SDL's "dummy" driver, which consumes the sound in real
// time without a sound card; when even that fails, or when asked to be silent (headless
// runs), no SDL audio is touched at all. Every mode keeps the same behaviour: a voice counts
// as playing for its clip's length (in unscaled time when silent), a looping voice until it
// is stopped, and a new voice takes a free channel or, with all busy, the oldest one's.
// Muting silences every voice at once, those playing and those started while muted, without
// changing their own volumes: unmuting gives each its volume back. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

class AudioClip;

struct AudioDeviceSettings {
  bool silent = false;    // no SDL audio at all: headless runs
  int frequency = 44100;  // output sample frames per second
  int speakers = 2;       // output channels
  int bufferFrames = 1024;
  int voices = 16;        // sounds that can play at once
};

class AudioDevice : public EngineSystem {
 public:
  using VoiceId = std::uint64_t;  // 0 is no voice

  explicit AudioDevice(Engine& engine, AudioDeviceSettings settings = {});
  ~AudioDevice() override;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // A mixer runs (on a sound card or on SDL's dummy driver); false when silent.
  bool IsOpen() const { return open_; }
  // SDL's audio driver ("pulseaudio", "alsa", "dummy"); empty when silent.
  const std::string& DriverName() const { return driver_; }
  int VoiceCapacity() const { return static_cast<int>(channels_.size()); }

  // Starts the clip on a voice at `volume` (clamped to 0..1) and `pitch` (AudioClip::RoundPitch:
  // 2 plays an octave up in half the time); 0 for a null clip or one with no length.
  VoiceId Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop, float pitch = 1.0f);
  void SetVolume(VoiceId voice, float volume);
  // The voice's own volume (0..1); 0 for a voice that has ended or never was.
  float Volume(VoiceId voice) const;
  // What the voice is heard at: its own volume, or 0 while the device is muted.
  float HeardVolume(VoiceId voice) const;
  // The pitch the voice plays at; 1 for a voice that has ended or never was.
  float Pitch(VoiceId voice) const;
  void SetMuted(bool muted);
  bool Muted() const { return muted_; }
  void Stop(VoiceId voice);
  void StopAll();
  bool IsPlaying(VoiceId voice) const;
  int PlayingCount() const;

  void OnEndOfFrame() override;
  void OnShutdown() override;

 private:
  struct Channel {
    VoiceId voice = 0;
    std::shared_ptr<const AudioClip> clip;
    float volume = 0.0f;   // the voice's own, clamped to 0..1
    float pitch = 1.0f;    // as rounded by AudioClip::RoundPitch
    double endTime = 0.0;  // unscaled time at which a silent, non-looping voice ends
    bool loop = false;
    bool mixing = false;  // the mixer plays it (otherwise it is only timed)
  };

  bool TryOpen(const AudioDeviceSettings& settings, std::string& failure);
  void Close();
  bool Busy(size_t index) const;
  const Channel* FindVoice(VoiceId voice, size_t* index) const;
  void Release(size_t index);
  // Hands the channel's volume, muted or not, to the mixer.
  void ApplyVolume(size_t index) const;

  Engine& engine_;
  bool open_ = false;
  std::string driver_;
  std::vector<Channel> channels_;
  VoiceId nextVoice_ = 1;
  bool muted_ = false;
};

}  // namespace engine
