#pragma once
// SoundCue: lets a template (a dialog, a wall block) play clips on the scene's sound player,
// which its own bindings cannot name: it plays through GameManager::instance's musicPlayer.
// Its object's controls and events bind Play with a clip name; startClip plays as it starts.
//
//   {"type": "SoundCue", "fields": {"startClip": "success"}}
//   "onClick": [{"object": "SuccessDialog", "component": "SoundCue", "method": "Play", "args": ["click"]}]
//
// Runs:    Start: plays startClip when set. Play when content calls it.
// Touches: the game manager's sound player.
// Ends:    nothing runs over frames.
// Faults:  with no game manager or no sound player (a template shown outside the game scene)
//          nothing plays and nothing is reported; a clip the sound player lacks is its script
//          error.

#include <string>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"

namespace game {

class SoundCue : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<SoundCue>& type);

  std::string startClip;  // played once when the object starts; empty: none

  // Plays the clip named `clip` on the scene's sound player.
  void Play(std::string clip);

  void Start() override;
};

}  // namespace game
