/*
 * Turns a component's play calls into AudioDevice voices and remembers their ids, one for the
 * source's own clip and a list for its one-shots. Play and PlayOneShot get the device through
 * PlaybackDevice, which refuses a disabled source. The device can end or replace a voice without
 * telling the source, so stored ids may be stale and whether something sounds is asked of the
 * device each time.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/text.h"

namespace engine {

float AudioSource::volume() const { return std::isfinite(volume_) ? std::clamp(volume_, 0.0f, 1.0f) : 0.0f; }

void AudioSource::SetVolume(float value) {
  volume_ = value;
  // Stores the clamped value: volume() reads the raw one just assigned, so 1.5 becomes 1 and NaN
  // becomes 0.
  volume_ = volume();
  // Sounds exist only once the source is on an object.
  if (playing_->clipSound.voice == 0 && playing_->oneShots.empty()) return;
  AudioDevice* device = engine().GetSystem<AudioDevice>();
  if (device == nullptr) return;
  if (playing_->clipSound.voice != 0) device->SetVolume(playing_->clipSound.voice, volume());
  // Each one-shot keeps its own scale, so its level can be recomputed: volume 0.8 with scale 0.5
  // gives 0.4. Products above 1 are clamped by the device.
  for (const Sound& sound : playing_->oneShots) device->SetVolume(sound.voice, volume() * sound.volumeScale);
}

void AudioSource::Play() {
  AudioDevice* device = PlaybackDevice("Play");
  if (device == nullptr) return;
  if (playing_->clipSound.voice != 0) device->Stop(playing_->clipSound.voice);
  // Cleared before the clip check, so Play on a source without a clip still ends what was playing.
  playing_->clipSound = {};
  if (!clip_) return;
  playing_->clipSound.voice = device->Play(clip_, volume(), loop);
}

void AudioSource::Stop() {
  if (playing_->clipSound.voice == 0 && playing_->oneShots.empty()) return;
  // Fetches the device directly, not through PlaybackDevice, which would refuse and warn when
  // OnDisable calls this.
  if (AudioDevice* device = engine().GetSystem<AudioDevice>()) {
    if (playing_->clipSound.voice != 0) device->Stop(playing_->clipSound.voice);
    for (const Sound& sound : playing_->oneShots) device->Stop(sound.voice);
  }
  playing_->clipSound = {};
  playing_->oneShots.clear();
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale, float pitch) {
  if (!clip) {
    log::Warning(Format("[AUDIO] {0}: PlayOneShot was given no clip", *this), this);
    return;
  }
  AudioDevice* device = PlaybackDevice("PlayOneShot");
  if (device == nullptr) return;
  // Forget one-shots that have ended, so the list stays as long as what sounds.
  std::erase_if(playing_->oneShots, [&](const Sound& sound) { return !device->IsPlaying(sound.voice); });
  // There is no upper limit: scale 2 at volume 0.4 plays at 0.8. Negative and non-finite scales
  // become 0, which still occupies a voice.
  const float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
  const auto voice = device->Play(clip, volume() * scale, false, pitch);
  if (voice != 0) playing_->oneShots.push_back({voice, scale});
}

std::vector<std::uint64_t> AudioSource::OneShotVoices() const {
  std::vector<std::uint64_t> voices;
  const AudioDevice* device = engine().GetSystem<AudioDevice>();
  if (device == nullptr) return voices;
  for (const Sound& sound : playing_->oneShots) {
    // Ended one-shots remain in the list until the next PlayOneShot, so they are filtered out
    // here.
    if (device->IsPlaying(sound.voice)) voices.push_back(sound.voice);
  }
  return voices;
}

bool AudioSource::isPlaying() const { return PlayingCount() > 0; }

int AudioSource::PlayingCount() const {
  if (playing_->clipSound.voice == 0 && playing_->oneShots.empty()) return 0;
  AudioDevice* device = engine().GetSystem<AudioDevice>();
  if (device == nullptr) return 0;
  // Needs no check for voice 0, which the device reports as not playing.
  int count = device->IsPlaying(playing_->clipSound.voice) ? 1 : 0;
  for (const Sound& sound : playing_->oneShots) count += device->IsPlaying(sound.voice) ? 1 : 0;
  return count;
}

void AudioSource::OnEnable() {
  // Without the clip check, an empty source would still reach PlaybackDevice and could warn about
  // a missing device.
  if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

AudioDevice* AudioSource::PlaybackDevice(const char* operation) {
  if (!IsActiveAndEnabled()) {
    log::Warning(Format("[AUDIO] {0}: {1} on a disabled audio source plays nothing", *this, operation), this);
    return nullptr;
  }
  AudioDevice* device = engine().GetSystem<AudioDevice>();
  // The flag limits this warning to one per source, while the disabled warning above repeats on
  // each call.
  if (device == nullptr && !playing_->warnedNoDevice) {
    playing_->warnedNoDevice = true;
    log::Warning(Format("[AUDIO] {0}: the engine has no audio device; nothing plays", *this), this);
  }
  return device;
}

}  // namespace engine
