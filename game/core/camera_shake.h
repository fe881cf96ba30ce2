#pragma once
// CameraShake: a short, decaying shake of the real camera for the run's two jolts, a growth
// and a hole (content binds Shake to the feedback relay's onGrow and onHole, nothing else).
// With the player's "Reduce motion" on (motion_setting.h) Shake does nothing at all.
//
// It sits beside the camera brain and moves the camera through the brain's shake offset, on
// top of whatever shot the brain shows: the shot itself, and every blend between shots, stay
// as they are.
//
// Runs:    Update, while a shake lasts: sets the brain's offset for this frame (game time, so a
//          paused game holds the camera still); when it is over, sets it back to zero once.
//          Shake when content calls it.
// Touches: the CameraBrain on its object (SetShakeOffset); reads the preference store.
// Ends:    each shake after `seconds`; disabling or destroying it clears the offset.
// Faults:  no CameraBrain on the object leaves it idle, with a warning at Start.

#include <glm/vec3.hpp>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/runtime_state.h"

namespace engine {
class CameraBrain;
}

namespace game {

class CameraShake : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<CameraShake>& type);

  float seconds = 0.35f;      // length of one shake
  float amplitude = 0.35f;    // metres at strength 1, at the shake's start
  float frequency = 18.0f;    // swings per second

  // Starts a shake of `strength` (0..1) unless reduced motion is on; a shake under way that is
  // stronger than this one is kept.
  void Shake(float strength);
  // The camera's offset this frame (zero at rest).
  glm::vec3 Offset() const;
  bool Shaking() const { return _live->age >= 0.0f; }

  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  struct Live {
    engine::Ref<engine::CameraBrain> brain;
    float age = -1.0f;  // seconds since the shake began; < 0: none
    float strength = 0.0f;
  };
  engine::RuntimeState<Live> _live;
};

}  // namespace game
