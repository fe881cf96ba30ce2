#pragma once
// CameraMath: the projection and the point conversions of a perspective camera, in the engine's
// left-handed world (Y up, +Z forward, +X right). The camera looks along its own +Z with +X to
// its right and +Y up; its pose is a world position and rotation. Pure GLM, no GL.
//
// Spaces:
//   viewport: x, y in [0, 1] across the view, origin bottom-left; z is the distance from the
//             camera along its forward axis (world units).
//   screen:   the same in pixels of the camera's pixel size, origin bottom-left.
// Clip space follows OpenGL (NDC z in [-1, 1]).

#include <array>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::render {

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct CameraMath {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float fieldOfView = 60.0f;  // vertical, degrees, in (0, 180)
  float nearClip = 0.3f;      // > 0
  float farClip = 1000.0f;    // > nearClip
  glm::vec2 pixelSize{540.0f, 960.0f};  // the target's size in pixels; sets the aspect

  float Aspect() const;
  glm::vec3 Forward() const;
  glm::vec3 Right() const;
  glm::vec3 Up() const;

  // World to camera space (camera at the origin looking along +Z).
  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix() const;
  glm::mat4 ViewProjectionMatrix() const;

  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  // The inverse conversions: z is the distance along the camera's forward axis.
  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
  glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;

  // A ray from the near plane through the viewport (or screen) point, away from the camera.
  Ray ViewportPointToRay(const glm::vec2& viewport) const;
  Ray ScreenPointToRay(const glm::vec2& screen) const;

  // The six frustum planes (left, right, bottom, top, near, far) as (normal, d) with the normal
  // pointing inwards: a point p is inside when dot(normal, p) + d >= 0 for all six.
  std::array<glm::vec4, 6> FrustumPlanes() const;
};

// Left-handed perspective projection into OpenGL clip space; fovYDegrees is vertical.
glm::mat4 PerspectiveMatrix(float fovYDegrees, float aspect, float nearClip, float farClip);
// The view matrix of a camera at position with rotation (inverse of its pose).
glm::mat4 ViewMatrix(const glm::vec3& position, const glm::quat& rotation);
// The frustum planes of any view-projection matrix, normalised, pointing inwards.
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& viewProjection);
// True when a sphere lies at least partly inside the planes.
bool SphereInFrustum(const std::array<glm::vec4, 6>& planes, const glm::vec3& centre, float radius);

}  // namespace engine::render
