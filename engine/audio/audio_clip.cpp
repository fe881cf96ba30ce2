#include "engine/audio/audio_clip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <fmt/format.h>

#include "engine/core/log.h"

namespace engine {

bool AudioClip::ReadSound(const std::filesystem::path& file, Sound& out, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = std::filesystem::exists(file, ec) ? "not a file" : "no such file";
    return false;
  }
  // SDL's WAV reader checks the file and gives its format without any audio device.
  SDL_AudioSpec spec{};
  Uint8* samples = nullptr;
  Uint32 bytes = 0;
  if (SDL_LoadWAV(file.string().c_str(), &spec, &samples, &bytes) == nullptr) {
    error = fmt::format("not a readable WAV file ({})", SDL_GetError());
    return false;
  }
  SDL_FreeWAV(samples);
  const int frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
  if (frameBytes <= 0 || spec.freq <= 0) {
    error = "the WAV file has no usable format";
    return false;
  }
  out.name = file.stem().string();
  out.file = file;
  out.frequency = spec.freq;
  out.channels = spec.channels;
  out.length = static_cast<float>(static_cast<double>(bytes / static_cast<Uint32>(frameBytes)) / spec.freq);
  return true;
}

std::shared_ptr<const AudioClip> AudioClip::Load(const std::filesystem::path& file) {
  auto clip = std::make_shared<AudioClip>();
  std::string error;
  if (!ReadSound(file, clip->sound_, error)) {
    log::Error(fmt::format("[AUDIO] Cannot load the audio clip {}: {}", file.string(), error));
    return nullptr;
  }
  (void)clip->MixerChunk();
  return clip;
}

std::shared_ptr<const AudioClip> AudioClip::MakeSilent(std::string name, float lengthSeconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->sound_.name = std::move(name);
  clip->sound_.length = lengthSeconds > 0.0f ? lengthSeconds : 0.0f;
  return clip;
}

AudioClip::AudioClip() = default;

AudioClip::~AudioClip() {
  // Halts any channel still playing it when a mixer is open.
  if (chunk_ != nullptr) Mix_FreeChunk(chunk_);
}

Mix_Chunk* AudioClip::MixerChunk() const {
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  if (sound_.file.empty() || Mix_QuerySpec(&frequency, &format, &channels) == 0) return nullptr;
  if (chunk_ != nullptr) {
    if (frequency == chunkFrequency_ && format == chunkFormat_ && channels == chunkChannels_) return chunk_;
    Mix_FreeChunk(chunk_);
    chunk_ = nullptr;
    chunkFailed_ = false;
  }
  if (chunkFailed_) return nullptr;
  chunk_ = Mix_LoadWAV(sound_.file.string().c_str());
  if (chunk_ == nullptr) {
    chunkFailed_ = true;
    log::Error(fmt::format("[AUDIO] The mixer cannot load the audio clip {} ({}); it plays silently",
                           sound_.file.string(), Mix_GetError()));
    return nullptr;
  }
  chunkFrequency_ = frequency;
  chunkFormat_ = format;
  chunkChannels_ = channels;
  return chunk_;
}

}  // namespace engine
