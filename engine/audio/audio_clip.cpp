/*
 * Checks WAV files, measures their length without an audio device, and hands the mixer decoded
 * samples at normal or altered pitch. MixerChunk decodes the file on demand and keeps the result
 * while the mixer's output format stays the same. PitchedChunk goes through MixerChunk first, then
 * rereads the file and changes the sample rate in its header before decoding. The caches are
 * mutable and unlocked, and failed decodes are remembered so that they are logged once.
 */
#include "engine/audio/audio_clip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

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
  // 16-bit stereo gives 16 / 8 * 2 = 4 bytes a frame. A zero here or in freq is refused before the
  // divisions below.
  const int frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
  if (frameBytes <= 0 || spec.freq <= 0) {
    error = "the WAV file has no usable format";
    return false;
  }
  out.name = file.stem().string();
  out.file = file;
  out.frequency = spec.freq;
  out.channels = spec.channels;
  // With 4-byte frames at 44100 Hz, 176400 bytes are 44100 frames, or 1 s; the integer division
  // drops an incomplete last frame.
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
  FreePitched();
  if (chunk_ != nullptr) Mix_FreeChunk(chunk_);
}

void AudioClip::FreePitched() const {
  for (auto& [step, chunk] : pitched_) Mix_FreeChunk(chunk);
  pitched_.clear();
}

// 1.234 is 123.4 steps, rounds to 123 and gives about 1.23. NaN has to be caught first, since
// clamp would let it through.
float AudioClip::RoundPitch(float pitch) {
  if (!std::isfinite(pitch)) return 1.0f;
  const float clamped = std::clamp(pitch, kMinPitch, kMaxPitch);
  return std::round(clamped / kPitchStep) * kPitchStep;
}

namespace {

uint32_t ReadLe32(const std::vector<char>& bytes, size_t at) {
  uint32_t value = 0;
  // The unsigned char cast keeps bytes of 0x80 and up from being sign-extended over the higher
  // ones: 44 AC 00 00 reads as 0xAC44, or 44100.
  for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

void WriteLe32(std::vector<char>& bytes, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xffu);
}

// Scales the sample rate (and byte rate) of a RIFF WAVE file in memory: the mixer then converts
// the samples from that rate to its own, which plays them faster or slower. False when the
// bytes hold no "fmt " chunk.
bool ScaleWaveRate(std::vector<char>& bytes, double factor) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    return false;
  }
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const uint32_t size = ReadLe32(bytes, at + 4);
    if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0) {
      if (size < 16 || at + 8 + 16 > bytes.size()) return false;
      // The rate and byte rate sit 4 and 8 bytes into the chunk's body, which follows its 8-byte
      // header. When "fmt " is the first chunk they are at 24 and 28.
      const size_t rate = at + 8 + 4;
      const size_t byteRate = at + 8 + 8;
      WriteLe32(bytes, rate, static_cast<uint32_t>(std::lround(ReadLe32(bytes, rate) * factor)));
      WriteLe32(bytes, byteRate, static_cast<uint32_t>(std::lround(ReadLe32(bytes, byteRate) * factor)));
      return true;
    }
    at += 8 + size + (size & 1u);  // chunks are padded to an even length
  }
  return false;
}

}  // namespace

Mix_Chunk* AudioClip::PitchedChunk(float pitch) const {
  // Whole steps make a dependable map key where floats would not: pitch 1.5 gives step 150 against
  // unit 100, so a 44100 Hz file is relabelled 66150 Hz.
  const int step = static_cast<int>(std::lround(RoundPitch(pitch) / kPitchStep));
  const int unit = static_cast<int>(std::lround(1.0f / kPitchStep));
  Mix_Chunk* plain = MixerChunk();  // also drops copies made for another mixer format
  if (plain == nullptr || step == unit || pitchFailed_) return plain;
  if (const auto found = pitched_.find(step); found != pitched_.end()) return found->second;

  std::ifstream in(sound_.file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Mix_Chunk* chunk = nullptr;
  if (ScaleWaveRate(bytes, static_cast<double>(step) / unit)) {
    // bytes only has to outlive this call: the mixer decodes into memory of its own, and the final
    // 1 makes it close the RWops.
    chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
  }
  if (chunk == nullptr) {
    // One failure settles it for every pitch; later calls return the plain chunk without rereading
    // the file.
    pitchFailed_ = true;
    log::Error(fmt::format("[AUDIO] The audio clip {} cannot be played at another pitch; it plays at its own",
                           sound_.file.string()));
    return plain;
  }
  pitched_.emplace(step, chunk);
  return chunk;
}

Mix_Chunk* AudioClip::MixerChunk() const {
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  // With the mixer closed this returns null but keeps chunk_, which is reused if the mixer reopens
  // in the same format.
  if (sound_.file.empty() || Mix_QuerySpec(&frequency, &format, &channels) == 0) return nullptr;
  if (chunk_ != nullptr) {
    if (frequency == chunkFrequency_ && format == chunkFormat_ && channels == chunkChannels_) return chunk_;
    // The pitched copies were converted to the old format too, so they go with the plain one.
    FreePitched();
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
