/*
 * Checks and stores a box's centre and size, calling ShapeChanged after each accepted value, and
 * packs both into a ColliderShape on request.
 */
#include "engine/physics/box_collider.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/text.h"

namespace engine {

namespace {
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

void BoxCollider::SetCenter(const glm::vec3& center) {
  if (!Finite(center)) {
    log::Error(Format("[PHYSICS] {0} refused the centre ({1}, {2}, {3})", *this, center.x, center.y, center.z), this);
    // The old centre stays and ShapeChanged is not called.
    return;
  }
  center_ = center;
  ShapeChanged();
}

void BoxCollider::SetSize(const glm::vec3& size) {
  // Finite is needed beside the comparisons: NaN <= 0 is false, so they alone would let NaN
  // through.
  if (!Finite(size) || size.x <= 0.0f || size.y <= 0.0f || size.z <= 0.0f) {
    log::Error(Format("[PHYSICS] {0} refused the size ({1}, {2}, {3}); every side must be positive", *this, size.x,
                      size.y, size.z),
               this);
    return;
  }
  size_ = size;
  ShapeChanged();
}

ColliderShape BoxCollider::Shape() const {
  ColliderShape shape;
  shape.type = ColliderShape::Type::Box;
  shape.center = center_;
  shape.size = size_;
  return shape;
}

}  // namespace engine
