/*
 * Drives the body forward through its velocity but sideways through its position, so the
 * controller's moveX acts as an offset per frame, not a speed.
 */
#include "game/core/player.h"

#include <algorithm>

#include "engine/content/type_builder.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/animation_controller.h"
#include "engine/core/transform.h"
#include "game/core/controller_base.h"

namespace game {

void Player::Describe(engine::TypeBuilder<Player>& type) {
  type.Field("controller", &Player::controller)
      .Field("characterTransfom", &Player::characterTransfom)
      .Field("rBody", &Player::rBody)
      .Field("anim", &Player::anim)
      .Field("speedZ", &Player::speedZ)
      .Field("sensitivityX", &Player::sensitivityX)
      .Field("xLimit", &Player::xLimit);
}

void Player::Update() {
  engine::Rigidbody& body = *rBody;
  // Read before the velocity is written, so a missing controller stops the update with the body
  // untouched.
  const float moveX = controller->moveX();

  const glm::vec3 velocity = body.Velocity();
  body.SetVelocity({velocity.x, velocity.y, speedZ});

  // Lerp from p toward the clamped target: only x differs, so only x moves.
  const glm::vec3 p = body.Position();
  // std::clamp needs its lower bound no higher than its upper one, so a negative xLimit counts as
  // 0.
  const float limit = std::max(xLimit, 0.0f);
  // With xLimit 1, p.x 0.9 and moveX 0.3, the wanted 1.2 becomes 1.0; at sensitivity 0.4 the body
  // moves to 0.94.
  const float wantedX = std::clamp(p.x + moveX, -limit, limit);
  const float s = std::clamp(sensitivityX, 0.0f, 1.0f);
  body.MovePosition({p.x + (wantedX - p.x) * s, p.y, p.z});
}

}  // namespace game
