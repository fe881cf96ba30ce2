/*
 * Plays clips by name through a map from clip name to place in audioClips, filled at Start.
 * Because the map holds places and not clips, reordering the list afterwards would make names play
 * the wrong clip.
 */
#include "game/core/music_player.h"

#include <string>
#include <utility>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/content/type_builder.h"
#include "engine/core/error.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"

namespace game {

void MusicPlayer::Describe(engine::TypeBuilder<MusicPlayer>& type) {
  type.Field("audioClips", &MusicPlayer::audioClips)
      .Field("volume", &MusicPlayer::volume)
      .Method("UpdateDictionary", &MusicPlayer::UpdateDictionary)
      .Method("PlayOneShot", &MusicPlayer::PlayOneShot)
      .Method("SetVolume", &MusicPlayer::SetVolume);
}

void MusicPlayer::Start() {
  *_audioSource = engine::Ref<engine::AudioSource>(RequireComponent<engine::AudioSource>());
  // Runs after the source is set, so if a bad list throws here, the clips already mapped can still
  // play.
  UpdateDictionary();
}

void MusicPlayer::UpdateDictionary() {
  int32_t counter = 0;
  for (const auto& clip : audioClips) {
    if (!clip) {
      throw engine::ScriptError(
          engine::Format("{0}: audioClips has no clip at {1}; the clips from there on cannot be played", *this, counter));
    }
    // emplace leaves an existing entry as it is and returns it, so the error can name both places.
    // For click, pop, click it reports 0 and 2, and the map keeps click at 0 and pop at 1.
    const auto [place, added] = _clipDictionary->emplace(clip->name(), counter);
    if (!added) {
      throw engine::ScriptError(engine::Format(
          "{0}: the clip name \"{1}\" is at {2} and again at {3} of audioClips; the clips from {3} on cannot be played",
          *this, clip->name(), place->second, counter));
    }
    ++counter;
  }
}

void MusicPlayer::PlayOneShot(std::string index) { PlayOneShotAtPitch(std::move(index), 1.0f); }

void MusicPlayer::PlayOneShotAtPitch(std::string index, float pitch) {
  const auto found = _clipDictionary->find(index);
  if (found == _clipDictionary->end()) {
    throw engine::ScriptError(engine::Format("{0}: no clip named \"{1}\" to play", *this, index));
  }
  (*_audioSource)->PlayOneShot(audioClips.at(static_cast<size_t>(found->second)), 1.0f, pitch);
}

// Start does not apply `volume`; the source keeps its own level until the first call here.
void MusicPlayer::SetVolume(bool x) { (*_audioSource)->SetVolume(x ? volume : 0.0f); }

}  // namespace game
