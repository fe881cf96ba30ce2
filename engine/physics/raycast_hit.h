#pragma once
// RaycastHit: what PhysicsWorld::Raycast found.

#include <glm/vec3.hpp>

#include "engine/core/ref.h"

namespace engine {

class Collider;
class Rigidbody;

struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  // surface normal at the hit, facing the ray's origin
  float distance = 0.0f;   // from the ray's origin to the hit
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;  // the hit collider's attached body, or empty
};

}  // namespace engine
