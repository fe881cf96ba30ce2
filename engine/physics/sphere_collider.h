#pragma once
// SphereCollider: a sphere around the given centre. Under a non-uniform scale the radius
// scales with the largest axis.

#include <glm/vec3.hpp>

#include "engine/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  const glm::vec3& Center() const { return center_; }
  void SetCenter(const glm::vec3& center);
  float Radius() const { return radius_; }
  // Must be positive and finite; other values are refused with a logged error.
  void SetRadius(float radius);

  ColliderShape Shape() const override;
  static void Describe(TypeBuilder<SphereCollider>& type);

 private:
  glm::vec3 center_{0.0f};
  float radius_ = 0.5f;
};

}  // namespace engine
