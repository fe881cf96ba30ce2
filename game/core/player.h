#pragma once
// Player: the movement of the tornado body. Each frame it pushes the body forward at speedZ
// and steers it sideways by the controller's moveX, keeping x within [-xLimit, xLimit].
//
// Runs:    Update every frame while enabled: velocity = (vx, vy, speedZ); then the body is
//          moved (in the next physics step) to x = p.x + Lerp(0, clamp(p.x + moveX) - p.x,
//          sensitivityX), with sensitivityX clamped to [0, 1]; y and z are left to physics.
//          Disabled (before the first touch, after a fatal hole, at the end of the level) it
//          does nothing; the controller goes on easing regardless.
// Touches: rBody's velocity and position; reads controller.moveX.
// Ends:    no routines, no tweens.
// Faults:  a missing or destroyed controller or rBody is a script error naming the object,
//          raised every frame it is enabled; nothing moves.

#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class AnimationController;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

class ControllerBase;

class Player : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<Player>& type);

  engine::Ref<ControllerBase> controller;
  engine::Ref<engine::Transform> characterTransfom;  // not read by the movement
  engine::Ref<engine::Rigidbody> rBody;
  engine::Ref<engine::AnimationController> anim;     // not read by the movement
  float speedZ = 1.0f;        // forward speed, world units per second
  float sensitivityX = 0.4f;  // per-frame blend of the sideways move, clamped to [0, 1]
  float xLimit = 1.0f;        // half-width of the lane, world units

  void Update() override;
};

}  // namespace game
