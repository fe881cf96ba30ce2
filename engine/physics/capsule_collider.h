#pragma once
// CapsuleCollider: a capsule along one local axis; height is end to end, caps included
// (a height below twice the radius gives a sphere). Under scale, the radius scales with the
// larger of the two other axes and the height with the capsule's own axis.

#include <glm/vec3.hpp>

#include "engine/physics/collider.h"

namespace engine {

class CapsuleCollider : public Collider {
 public:
  enum Direction { kX = 0, kY = 1, kZ = 2 };

  const glm::vec3& Center() const { return center_; }
  void SetCenter(const glm::vec3& center);
  float Radius() const { return radius_; }
  void SetRadius(float radius);  // positive and finite
  float Height() const { return height_; }
  void SetHeight(float height);  // positive and finite
  int Direction() const { return direction_; }
  void SetDirection(int direction);  // 0, 1 or 2

  ColliderShape Shape() const override;
  static void Describe(TypeBuilder<CapsuleCollider>& type);

 private:
  glm::vec3 center_{0.0f};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = kY;
};

}  // namespace engine
