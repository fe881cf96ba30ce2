#pragma once
// AudioClip: a sound loaded from a WAV file, shared read-only (std::shared_ptr<const AudioClip>)
// between the sources that play it. Its name is the file's name without the extension ("pop"
// for ".../pop.wav").
//
// Content names a clip by the content path of a small asset file beside the WAV:
//   assets/audio/pop.json   {"type": "AudioClip", "fields": {"file": "assets/audio/pop.wav"}}
// where "file" is the WAV's path from the content root; fields then say "clip": "assets/audio/pop".
//
// Loading reads and checks the file at once; the mixer's copy of the samples (converted to
// the device's format) is made while an audio device is open, at load or at the first play
// after a device opened. With no device the clip still knows its length, so silent playback
// lasts as long as audible playback would.
//
// A clip plays at another pitch from a resampled copy (PitchedChunk): faster and higher above 1,
// slower and lower below it, as a tape played at another speed. Pitches are rounded to
// kPitchStep and clamped to kMinPitch..kMaxPitch, so a rising streak of sounds shares a few
// copies; each copy is made at its first play and kept with the clip.

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/content/type_builder_fwd.h"

struct Mix_Chunk;

namespace engine {

class AudioClip {
 public:
  static constexpr float kMinPitch = 0.25f;
  static constexpr float kMaxPitch = 4.0f;
  static constexpr float kPitchStep = 0.01f;
  // `pitch` rounded to kPitchStep and clamped to kMinPitch..kMaxPitch; 1 for a pitch that is
  // not a finite number.
  static float RoundPitch(float pitch);

  // Null when the file is missing or is not a WAV file SDL can read; the error is logged
  // with the file named.
  [[nodiscard]] static std::shared_ptr<const AudioClip> Load(const std::filesystem::path& file);
  // A clip with no samples that plays silently for `lengthSeconds` (stand-ins and tests).
  static std::shared_ptr<const AudioClip> MakeSilent(std::string name, float lengthSeconds);

  // An empty clip (no samples, no length): what content makes before it reads "file".
  AudioClip();
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  static void Describe(TypeBuilder<AudioClip>& type);

  const std::string& name() const { return sound_.name; }
  // Seconds of sound.
  float length() const { return sound_.length; }
  // The file's own format: sample frames per second and speaker channels (0 for a silent clip).
  int frequency() const { return sound_.frequency; }
  int channels() const { return sound_.channels; }
  const std::filesystem::path& file() const { return sound_.file; }

  // The samples in the open mixer's format; null when no mixer is open, the clip has no file,
  // or the mixer could not load it (logged once).
  Mix_Chunk* MixerChunk() const;
  // The samples resampled to play at RoundPitch(pitch) (MixerChunk itself at pitch 1); null as
  // for MixerChunk, or when the file cannot be resampled (logged once; it then plays at pitch 1).
  Mix_Chunk* PitchedChunk(float pitch) const;

 private:
  // What the file says; the content field "file" reads into it.
  struct Sound {
    std::string name;
    std::filesystem::path file;
    float length = 0.0f;
    int frequency = 0;
    int channels = 0;
  };
  // Reads and checks the WAV file; false with `error` saying why ("no such file", ...).
  static bool ReadSound(const std::filesystem::path& file, Sound& out, std::string& error);
  // The content codec of "file" (audio_types.cpp).
  friend bool FromJson(const nlohmann::json& json, Sound& out, std::string& error);
  friend std::string JsonForm(const Sound*);

  Sound sound_;

  // The mixer's copy, a cache behind the clip's read-only face (main thread only). The format
  // it was converted to is kept: a device opened with another format gets a fresh copy.
  mutable Mix_Chunk* chunk_ = nullptr;
  mutable int chunkFrequency_ = 0;
  mutable int chunkChannels_ = 0;
  mutable unsigned chunkFormat_ = 0;
  mutable bool chunkFailed_ = false;
  // Resampled copies by pitch in kPitchStep units (100 = pitch 1), for the same mixer format.
  mutable std::map<int, Mix_Chunk*> pitched_;
  mutable bool pitchFailed_ = false;
  void FreePitched() const;
};

}  // namespace engine
