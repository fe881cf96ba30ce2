/*
 * Connects the audio types to content: FromJson turns a clip's path string into sound data, the
 * Describe functions list what content can name, and RegisterAudioTypes adds both types to the
 * registry. FromJson checks the value, then the path, then finds the current engine's Content and
 * reads the file; a failed step fills the error and returns false.
 */
#include "engine/audio/audio_types.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/content/content.h"
#include "engine/content/field_codec.h"
#include "engine/content/type_builder.h"
#include "engine/content/type_registry.h"

namespace engine {

// "file": the WAV's path from the content root of the engine's Content.
bool FromJson(const nlohmann::json& json, AudioClip::Sound& out, std::string& error) {
  if (!json.is_string() || json.get_ref<const std::string&>().empty()) {
    error = fmt::format("expected the WAV file's path from the content root (\"assets/audio/pop.wav\"), got {}",
                        json.dump());
    return false;
  }
  const std::filesystem::path path(json.get_ref<const std::string&>());
  // Compares whole path parts, so "a..b.wav" passes and "sounds/../pop.wav" does not. Absolute
  // paths are refused because joining one to the root with / would discard the root.
  for (const auto& part : path) {
    if (path.is_absolute() || part == "..") {
      error = fmt::format("the WAV file's path must stay inside the content root, got \"{}\"", path.string());
      return false;
    }
  }
  const Content* content = Engine::HasCurrent() ? Content::Find(Engine::Current()) : nullptr;
  if (content == nullptr) {
    error = fmt::format("cannot find {}: the engine has no Content to look in", path.string());
    return false;
  }
  std::string reason;
  if (!AudioClip::ReadSound(content->Root() / path, out, reason)) {
    error = fmt::format("cannot load the audio clip {}: {}", path.string(), reason);
    return false;
  }
  return true;
}

// The unnamed pointer only selects the overload for this type; its value is not used.
std::string JsonForm(const AudioClip::Sound*) { return "a WAV file's path from the content root"; }

void AudioClip::Describe(TypeBuilder<AudioClip>& type) { type.Field("file", &AudioClip::sound_); }

void AudioSource::Describe(TypeBuilder<AudioSource>& type) {
  // Binds the raw member, bypassing SetVolume, so it may hold a value outside 0..1; volume()
  // clamps it on reading.
  type.Field("volume", &AudioSource::volume_)
      .Field("clip", &AudioSource::clip_)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop);
}

void RegisterAudioTypes(TypeRegistry& registry) {
  registry.AddComponent<AudioSource>();
  registry.AddAsset<AudioClip>();
}

}  // namespace engine
