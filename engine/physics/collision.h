#pragma once
// Collision: the contact report that OnCollisionEnter receives, seen from the receiving side.
// A default-constructed Collision is the "empty contact report": no collider, no body, no points.

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/ref.h"

namespace engine {

class Collider;
class Rigidbody;

struct ContactPoint {
  glm::vec3 point{0.0f};   // world position, midway between the two surfaces
  glm::vec3 normal{0.0f};  // unit normal pointing from the other collider toward this one
  float separation = 0.0f; // distance between the surfaces; negative while they overlap
  Ref<Collider> thisCollider;
  Ref<Collider> otherCollider;
};

struct Collision {
  Ref<Collider> collider;    // the other collider
  Ref<Rigidbody> rigidbody;  // the other collider's attached body; empty for a static collider
  std::vector<ContactPoint> contacts;
  // Velocity of the other side relative to this one at the moment of impact (other minus this,
  // taken before the step that made the contact), in m/s.
  glm::vec3 relativeVelocity{0.0f};

  bool IsEmpty() const { return collider == nullptr && contacts.empty(); }
};

}  // namespace engine
