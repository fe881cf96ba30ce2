/*
 * Holds a sphere's centre and radius, refuses bad values with a logged error, and calls
 * ShapeChanged after each accepted write; Shape packs both into a description.
 */
#include "engine/physics/sphere_collider.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/text.h"

namespace engine {

void SphereCollider::SetCenter(const glm::vec3& center) {
  if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) {
    log::Error(Format("[PHYSICS] {0} refused the centre ({1}, {2}, {3})", *this, center.x, center.y, center.z), this);
    return;
  }
  center_ = center;
  ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
  // Infinity passes the sign test, so finiteness is checked separately. A refused radius leaves
  // the old one in place.
  if (!std::isfinite(radius) || radius <= 0.0f) {
    log::Error(Format("[PHYSICS] {0} refused the radius {1}; it must be positive", *this, radius), this);
    return;
  }
  radius_ = radius;
  ShapeChanged();
}

ColliderShape SphereCollider::Shape() const {
  ColliderShape shape;
  shape.type = ColliderShape::Type::Sphere;
  shape.center = center_;
  shape.radius = radius_;
  return shape;
}

}  // namespace engine
