/*
 * Plays clips on a fixed table of channels whose index doubles as the SDL_mixer channel number.
 * Play fills a slot under a fresh id, calls that take an id search the table for it, and Release
 * empties the slot. Busy decides whether a slot still sounds: it asks the mixer about slots the
 * mixer plays and compares the engine's unscaled clock for the rest, so one set of methods serves
 * both the open and the silent device. The mixer is opened in the constructor and closed in the
 * destructor.
 */
#include "engine/audio/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <fmt/format.h>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// SDL_mixer's channels are process-wide: only one device drives them at a time.
const AudioDevice* gMixerOwner = nullptr;

// Mutes the process's stderr while it lives. ALSA's library prints its own lines there when
// there is no sound card, which is an expected case here (we fall back to the dummy driver).
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    // Redirects only when the old descriptor was saved; otherwise the destructor would have
    // nothing to restore.
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    // Flushed while stderr still leads to /dev/null, so text buffered during the mute is dropped
    // instead of appearing afterwards.
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

// std::clamp would let NaN through, hence the finite check: 1.7 gives 1, NaN and infinity give 0.
float ClampVolume(float volume) { return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f; }

// Expects a clamped volume: 0.5 of the mixer's 128 steps is 64, while a negative number would make
// Mix_Volume a query that sets nothing.
int MixerVolume(float volume) { return static_cast<int>(std::lround(volume * static_cast<float>(MIX_MAX_VOLUME))); }

}  // namespace

AudioDevice::AudioDevice(Engine& engine, AudioDeviceSettings settings) : engine_(engine) {
  // Sized in silent mode too, since silent voices are timed in these slots. At least one must
  // exist because Play falls back to slot 0.
  channels_.resize(static_cast<size_t>(std::max(settings.voices, 1)));
  if (settings.silent) return;
  if (gMixerOwner != nullptr) {
    log::Info("[AUDIO] Another audio device already drives the mixer; this one runs silent");
    return;
  }

  std::string failure;
  bool opened = false;
  {
    QuietStderr quiet;
    opened = TryOpen(settings, failure);
  }
  if (!opened) {
    // No sound card (or no such driver): SDL's dummy driver still runs the mixer in real time.
    const std::string firstFailure = failure;
    // Override priority beats an SDL_AUDIODRIVER environment variable, which would otherwise
    // select the failing driver again. The reset below lets later opens choose normally.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    opened = TryOpen(settings, failure);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!opened) {
      log::Info(fmt::format("[AUDIO] No audio device ({}; dummy driver: {}); running silent", firstFailure, failure));
      return;
    }
  }
  open_ = true;
  gMixerOwner = this;
  const char* driver = SDL_GetCurrentAudioDriver();
  driver_ = driver != nullptr ? driver : "";
  // One mixer channel per slot, so that a slot's index is a valid mixer channel number.
  Mix_AllocateChannels(static_cast<int>(channels_.size()));
}

AudioDevice::~AudioDevice() { Close(); }

// Leaves either both the SDL audio subsystem and the mixer running or neither, so the caller can
// simply try again with another driver.
bool AudioDevice::TryOpen(const AudioDeviceSettings& settings, std::string& failure) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    failure = SDL_GetError();
    return false;
  }
  if (Mix_OpenAudio(settings.frequency, AUDIO_S16SYS, settings.speakers, settings.bufferFrames) != 0) {
    failure = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

void AudioDevice::Close() {
  if (!open_) return;
  // Must run while open_ is still true, or Release would skip halting the mixer before letting go
  // of the clips.
  StopAll();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open_ = false;
  driver_.clear();
  if (gMixerOwner == this) gMixerOwner = nullptr;
}

AudioDevice::VoiceId AudioDevice::Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop,
                                       float pitch) {
  // Written as a negated comparison so that a NaN length is refused as well.
  if (!clip || !(clip->length() > 0.0f)) return 0;

  // A free channel, or the one whose voice started first.
  size_t index = channels_.size();
  for (size_t i = 0; i < channels_.size(); ++i) {
    if (!Busy(i)) {
      index = i;
      break;
    }
  }
  if (index == channels_.size()) {
    index = 0;
    for (size_t i = 1; i < channels_.size(); ++i) {
      // Ids only grow, so the smallest is the oldest voice: among 7, 5 and 9, the channel with 5
      // is taken.
      if (channels_[i].voice < channels_[index].voice) index = i;
    }
  }
  // Needed for a free channel too: a voice that ended this frame keeps its clip until released.
  Release(index);

  Channel& channel = channels_[index];
  channel.voice = nextVoice_++;
  channel.clip = clip;
  channel.loop = loop;
  channel.volume = ClampVolume(volume);
  channel.pitch = AudioClip::RoundPitch(pitch);
  // A 3 s clip at pitch 2 started at time 10 ends at 11.5. Busy reads this only when the mixer
  // does not play the voice.
  channel.endTime = engine_.time().UnscaledTime() + static_cast<double>(clip->length() / channel.pitch);
  channel.mixing = false;
  if (open_) {
    if (Mix_Chunk* chunk = clip->PitchedChunk(channel.pitch)) {
      const int mixerChannel = static_cast<int>(index);
      // Set before the start, because a mixer channel keeps the volume of its previous voice.
      ApplyVolume(index);
      channel.mixing = Mix_PlayChannel(mixerChannel, chunk, loop ? -1 : 0) == mixerChannel;
      if (!channel.mixing) {
        log::Warning(fmt::format("[AUDIO] Cannot play the audio clip {} ({}); it plays silently", clip->name(),
                                 Mix_GetError()));
      }
    }
  }
  return channel.voice;
}

void AudioDevice::SetVolume(VoiceId voice, float volume) {
  size_t index = 0;
  if (FindVoice(voice, &index) == nullptr) return;
  channels_[index].volume = ClampVolume(volume);
  ApplyVolume(index);
}

float AudioDevice::Volume(VoiceId voice) const {
  size_t index = 0;
  // An ended voice stays in the table until OnEndOfFrame, so finding it is not enough; Busy must
  // agree.
  return FindVoice(voice, &index) != nullptr && Busy(index) ? channels_[index].volume : 0.0f;
}

float AudioDevice::Pitch(VoiceId voice) const {
  size_t index = 0;
  return FindVoice(voice, &index) != nullptr && Busy(index) ? channels_[index].pitch : 1.0f;
}

float AudioDevice::HeardVolume(VoiceId voice) const { return muted_ ? 0.0f : Volume(voice); }

void AudioDevice::SetMuted(bool muted) {
  if (muted == muted_) return;
  muted_ = muted;
  for (size_t i = 0; i < channels_.size(); ++i) {
    if (channels_[i].voice != 0) ApplyVolume(i);
  }
}

// Muting is applied here and never stored in the channel, which is how unmuting can restore each
// voice's own volume.
void AudioDevice::ApplyVolume(size_t index) const {
  if (!open_) return;
  Mix_Volume(static_cast<int>(index), MixerVolume(muted_ ? 0.0f : channels_[index].volume));
}

void AudioDevice::Stop(VoiceId voice) {
  size_t index = 0;
  // A voice whose channel was taken over is no longer found, so a stale id cannot stop the newer
  // sound.
  if (FindVoice(voice, &index) != nullptr) Release(index);
}

void AudioDevice::StopAll() {
  for (size_t i = 0; i < channels_.size(); ++i) Release(i);
}

bool AudioDevice::IsPlaying(VoiceId voice) const {
  size_t index = 0;
  return FindVoice(voice, &index) != nullptr && Busy(index);
}

int AudioDevice::PlayingCount() const {
  int count = 0;
  for (size_t i = 0; i < channels_.size(); ++i) count += Busy(i) ? 1 : 0;
  return count;
}

void AudioDevice::OnEndOfFrame() {
  // Let go of the clips of voices that have ended.
  for (size_t i = 0; i < channels_.size(); ++i) {
    if (channels_[i].voice != 0 && !Busy(i)) Release(i);
  }
}

void AudioDevice::OnShutdown() { StopAll(); }

bool AudioDevice::Busy(size_t index) const {
  const Channel& channel = channels_[index];
  if (channel.voice == 0) return false;
  if (channel.mixing) return Mix_Playing(static_cast<int>(index)) != 0;
  return channel.loop || engine_.time().UnscaledTime() < channel.endTime;
}

const AudioDevice::Channel* AudioDevice::FindVoice(VoiceId voice, size_t* index) const {
  // Free channels hold voice 0, so searching for 0 would match one of them.
  if (voice == 0) return nullptr;
  for (size_t i = 0; i < channels_.size(); ++i) {
    if (channels_[i].voice == voice) {
      *index = i;
      return &channels_[i];
    }
  }
  return nullptr;
}

void AudioDevice::Release(size_t index) {
  Channel& channel = channels_[index];
  // Halts before the clip reference is dropped below, since that may be the last one keeping the
  // samples alive.
  if (channel.mixing && open_) Mix_HaltChannel(static_cast<int>(index));
  channel = Channel{};
}

}  // namespace engine
