#pragma once
// TornadoLook: makes the tornado's meshes read as one living funnel. It sits on the object that
// holds the funnel's layers (a child of the tornado body, so it grows with the size stage) and
// turns each layer about the vertical at its own speed, leans the upper layers into a slow
// precessing sway, and answers the run's moments with a change of its own scale: a quick pop
// outwards for each swallow, a squeeze inwards when a hole is hit. Both ride on the scale the
// object had at Start, so pops that overlap never drift; a new pop restarts the one under way.
//
// It leaves the body's own scale to the stage tween: only its object's local scale changes.
// The pop and the squeeze are small motions of the tornado itself and stay on with reduced
// motion (which stops the camera from shaking, camera_shake.h).
//
// Runs:    Start: notes its scale. Update, every frame: layer turns and sway (game time: a
//          paused game holds the funnel still), pop and squeeze. Pop and Flinch when content
//          calls them (bound to the feedback relay's onSwallow and onHole).
// Touches: the local rotation of each layer's transform; its own object's local scale.
// Ends:    nothing outlives a frame; destroyed layers are skipped.
// Faults:  a layer left unset or destroyed is skipped; a layer without an entry in spinSpeeds
//          does not turn (a warning at Start names the count).

#include <vector>

#include <glm/vec3.hpp>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/runtime_state.h"

namespace engine {
class Transform;
}

namespace game {

class TornadoLook : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<TornadoLook>& type);

  std::vector<engine::Ref<engine::Transform>> layers;  // bottom to top
  std::vector<float> spinSpeeds;                       // degrees per second about up, per layer
  float swayDegrees = 4.0f;                            // lean of the top layer; lower ones lean less
  float swayPerSecond = 0.35f;                         // turns per second of the lean's direction
  float popStrength = 0.12f;                           // a swallow's pop, as a fraction of the scale
  float popSeconds = 0.16f;
  float flinchStrength = 0.28f;                        // a hole's squeeze, as a fraction of the scale
  float flinchSeconds = 0.5f;

  // A swallow: the funnel pops out and back over popSeconds.
  void Pop();
  // A loss: the funnel squeezes in and back over flinchSeconds.
  void Flinch();

  // The factor on the Start scale this frame (1 at rest).
  glm::vec3 ScaleFactor() const;

  void Start() override;
  void Update() override;

 private:
  struct Live {
    glm::vec3 restScale{1.0f};
    std::vector<float> angles;  // degrees, per layer
    float swayTurn = 0.0f;      // the lean's direction, in turns
    float popAge = -1.0f;       // seconds since the pop began; < 0: none
    float flinchAge = -1.0f;
  };
  engine::RuntimeState<Live> _live;
};

}  // namespace game
