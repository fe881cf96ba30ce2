#pragma once
// BoxCollider: a box of the given size around the given centre, in the object's local space.

#include <glm/vec3.hpp>

#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  const glm::vec3& Center() const { return center_; }
  // Non-finite values are refused with a logged error.
  void SetCenter(const glm::vec3& center);
  const glm::vec3& Size() const { return size_; }
  // Every component must be positive and finite; other values are refused with a logged error.
  void SetSize(const glm::vec3& size);

  ColliderShape Shape() const override;
  static void Describe(TypeBuilder<BoxCollider>& type);

 private:
  glm::vec3 center_{0.0f};
  glm::vec3 size_{1.0f};
};

}  // namespace engine
