/*
 * Plays named clips through the game manager's music player, which Play looks up anew on each
 * call, so no reference is held and a missing player just means silence.
 */
#include "game/core/sound_cue.h"

#include "engine/content/type_builder.h"
#include "game/core/game_manager.h"
#include "game/core/music_player.h"

namespace game {

void SoundCue::Describe(engine::TypeBuilder<SoundCue>& type) {
  type.Field("startClip", &SoundCue::startClip).Method("Play", &SoundCue::Play);
}

void SoundCue::Start() {
  if (!startClip.empty()) Play(startClip);
}

void SoundCue::Play(std::string clip) {
  GameManager* manager = GameManager::instance.Get();
  if (manager == nullptr || !manager->musicPlayer) return;
  manager->musicPlayer->PlayOneShot(std::move(clip));
}

}  // namespace game
