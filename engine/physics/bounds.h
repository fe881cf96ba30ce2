#pragma once
// Bounds: an axis-aligned box in world space, given by its centre and half-size.

#include <glm/vec3.hpp>

namespace engine {

struct Bounds {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};  // half the size on each axis, never negative

  glm::vec3 Min() const { return center - extents; }
  glm::vec3 Max() const { return center + extents; }
  glm::vec3 Size() const { return extents * 2.0f; }
  bool Contains(const glm::vec3& p) const {
    const glm::vec3 lo = Min();
    const glm::vec3 hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
};

}  // namespace engine
