#pragma once
// KeyController: steering by keys and a game controller, beside the drag controller. The left
// and right arrow keys, A and D, and a game controller's left stick become the same moveX a drag
// gives: a held key asks for `keyMove` world units each frame, as a finger dragged at a steady
// pace would, and letting go is lifting the finger. The smoothing is the drag controller's own
// (its accelerationLerp), so both feel the same.
//
// Whichever was used last steers: a key pressed or the stick pushed out of its dead zone
// hands the Player to this controller; a press of the pointer hands it back to the drag
// controller. At each hand-over the newcomer starts from the other's moveX and target, so the
// tornado does not jerk. The space key is the game manager's, not read here.
//
// Runs:    Update every frame: watches for the last input used; while it steers, target =
//          direction × keyMove (direction -1 to 1: keys, else the stick past its dead zone,
//          rescaled), then moveX = Lerp(moveX, target, a) and target = Lerp(target, 0, a × 0.5)
//          with a = drag.accelerationLerp.
// Touches: player.controller (set to this controller or to drag); drag's moveX and target at
//          a hand-over. Reads the engine's Input.
// Ends:    no routines, no tweens.
// Faults:  a missing or destroyed drag or player is a script error naming the object when the
//          keys are first used; nothing is handed over.

#include "engine/content/type_builder_fwd.h"
#include "engine/core/ref.h"
#include "engine/core/runtime_state.h"
#include "game/core/controller_base.h"

namespace engine {
class Input;
}

namespace game {

class BasicController;
class Player;

class KeyController : public ControllerBase {
 public:
  static void Describe(engine::TypeBuilder<KeyController>& type);

  engine::Ref<BasicController> drag;  // the drag controller: its smoothing, and the hand-over back
  engine::Ref<Player> player;         // whose controller the last input used decides
  float keyMove = 0.2f;               // target of a held key (or the stick at full tilt), world units
  float stickDeadZone = 0.25f;        // the stick's travel, 0 to 1, that steers nothing
  float targetPosX = 0.0f;            // offset moveX eases toward, world units

  // True while the keys and the stick steer (the Player reads this controller).
  bool steering() const { return *_steering; }

  void Awake() override;
  void Update() override;

 private:
  // The stick's x past its dead zone, rescaled to -1 to 1; 0 inside it.
  float StickX() const;
  void TakeOver();
  void HandBack();

  engine::RuntimeState<engine::Input*> _input;
  engine::RuntimeState<bool> _steering;
  engine::RuntimeState<bool> _stickOut;  // the stick was past its dead zone last frame
};

}  // namespace game
