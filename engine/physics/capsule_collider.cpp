/*
 * Holds a capsule's settings behind setters that log and refuse a bad value, leaving the old one
 * in place, and that report each accepted change through ShapeChanged. Shape packs the fields into
 * the form that Collider works from.
 */
#include "engine/physics/capsule_collider.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/text.h"

namespace engine {

void CapsuleCollider::SetCenter(const glm::vec3& center) {
  if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) {
    log::Error(Format("[PHYSICS] {0} refused the centre ({1}, {2}, {3})", *this, center.x, center.y, center.z), this);
    return;
  }
  center_ = center;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
  // NaN compares false with everything, so the test against zero alone would let it through.
  if (!std::isfinite(radius) || radius <= 0.0f) {
    log::Error(Format("[PHYSICS] {0} refused the radius {1}; it must be positive", *this, radius), this);
    return;
  }
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  // The height is not checked against the radius: at unit scale, height 0.6 with radius 0.5 is
  // kept, and Collider::Bounds raises the half height from 0.3 to 0.5, a sphere.
  if (!std::isfinite(height) || height <= 0.0f) {
    log::Error(Format("[PHYSICS] {0} refused the height {1}; it must be positive", *this, height), this);
    return;
  }
  height_ = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
  if (direction < 0 || direction > 2) {
    log::Error(Format("[PHYSICS] {0} refused the direction {1}; it must be 0 (x), 1 (y) or 2 (z)", *this, direction),
               this);
    return;
  }
  direction_ = direction;
  ShapeChanged();
}

ColliderShape CapsuleCollider::Shape() const {
  ColliderShape shape;
  shape.type = ColliderShape::Type::Capsule;
  shape.center = center_;
  shape.radius = radius_;
  shape.height = height_;
  shape.direction = direction_;
  return shape;
}

}  // namespace engine
