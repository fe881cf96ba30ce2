/*
 * Builds a camera's view and projection matrices, converts points between world, viewport and
 * screen space, and derives the frustum planes used for culling. The free functions do the matrix
 * work; the CameraMath methods feed them the camera's pose, lens and pixel size. Nothing is
 * cached, so a changed field takes effect on the next call. Screen conversions pass through
 * viewport space, and rays are built on ViewportToWorldPoint.
 */
#include "engine/render/camera_math.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine::render {

glm::mat4 PerspectiveMatrix(float fovYDegrees, float aspect, float nearClip, float farClip) {
  // The LH form puts camera-space z into clip.w, which WorldToViewportPoint returns as its depth.
  // NO maps near to -1 and far to 1, which the near and far planes in FrustumPlanes rely on.
  return glm::perspectiveLH_NO(glm::radians(fovYDegrees), aspect, nearClip, farClip);
}

glm::mat4 ViewMatrix(const glm::vec3& position, const glm::quat& rotation) {
  // Inverse of translate * rotate, without a general matrix inverse.
  const glm::mat3 inverseRotation = glm::mat3_cast(glm::conjugate(glm::normalize(rotation)));
  glm::mat4 view(inverseRotation);
  // A view-space point is inverseRotation * (p - position), hence the rotated, negated position.
  // Unrotated at (0, 0, -10), the column is (0, 0, 10): the world origin lies 10 ahead.
  view[3] = glm::vec4(-(inverseRotation * position), 1.0f);
  return view;
}

std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& m) {
  // GLM indexes [column][row], so each row is gathered across the columns. The clip test -w <= x
  // <= w then becomes dot(row3 + row0, p) >= 0 and dot(row3 - row0, p) >= 0, and likewise for y
  // and z.
  const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  std::array<glm::vec4, 6> planes = {row3 + row0, row3 - row0, row3 + row1,
                                     row3 - row1, row3 + row2, row3 - row2};
  for (auto& plane : planes) {
    const float length = glm::length(glm::vec3(plane));
    // Dividing d along with the normal turns the plane's value into a world-space distance, which
    // SphereInFrustum compares with a radius.
    if (length > 0.0f) plane /= length;
  }
  return planes;
}

bool SphereInFrustum(const std::array<glm::vec4, 6>& planes, const glm::vec3& centre, float radius) {
  for (const auto& plane : planes) {
    // Rejects only a sphere wholly behind one plane: distance -2 with radius 1 is out, -1 stays
    // in. A sphere just outside a corner can still pass.
    if (glm::dot(glm::vec3(plane), centre) + plane.w < -radius) return false;
  }
  return true;
}

float CameraMath::Aspect() const {
  return pixelSize.y > 0.0f ? pixelSize.x / pixelSize.y : 1.0f;
}

glm::vec3 CameraMath::Forward() const { return glm::normalize(rotation) * glm::vec3(0, 0, 1); }
glm::vec3 CameraMath::Right() const { return glm::normalize(rotation) * glm::vec3(1, 0, 0); }
glm::vec3 CameraMath::Up() const { return glm::normalize(rotation) * glm::vec3(0, 1, 0); }

glm::mat4 CameraMath::ViewMatrix() const { return render::ViewMatrix(position, rotation); }

glm::mat4 CameraMath::ProjectionMatrix() const {
  return PerspectiveMatrix(fieldOfView, Aspect(), nearClip, farClip);
}

glm::mat4 CameraMath::ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

glm::vec3 CameraMath::WorldToViewportPoint(const glm::vec3& world) const {
  const glm::vec4 clip = ViewProjectionMatrix() * glm::vec4(world, 1.0f);
  // clip.w is the camera-space depth; a point on the camera plane has no projection.
  const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  // Returns the unmodified clip.w, so a point behind the camera has negative z; its x and y come
  // out mirrored.
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, clip.w};
}

glm::vec3 CameraMath::WorldToScreenPoint(const glm::vec3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 CameraMath::ViewportToWorldPoint(const glm::vec3& viewport) const {
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  const float depth = viewport.z;
  // At a given depth the view's half height is depth * tanHalf. With a 60 degree field and depth
  // 10, viewport y = 1 lands about 5.77 above the axis.
  const glm::vec3 local((viewport.x * 2.0f - 1.0f) * depth * tanHalf * Aspect(),
                        (viewport.y * 2.0f - 1.0f) * depth * tanHalf, depth);
  return position + glm::normalize(rotation) * local;
}

glm::vec3 CameraMath::ScreenToWorldPoint(const glm::vec3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

glm::vec3 CameraMath::ScreenToViewportPoint(const glm::vec3& screen) const {
  return {pixelSize.x > 0.0f ? screen.x / pixelSize.x : 0.0f,
          pixelSize.y > 0.0f ? screen.y / pixelSize.y : 0.0f, screen.z};
}

glm::vec3 CameraMath::ViewportToScreenPoint(const glm::vec3& viewport) const {
  return {viewport.x * pixelSize.x, viewport.y * pixelSize.y, viewport.z};
}

Ray CameraMath::ViewportPointToRay(const glm::vec2& viewport) const {
  // The direction comes from the camera-to-near-plane offset, so nearClip must be above 0 or there
  // is no vector to normalise.
  const glm::vec3 onNear = ViewportToWorldPoint({viewport, nearClip});
  return {onNear, glm::normalize(onNear - position)};
}

Ray CameraMath::ScreenPointToRay(const glm::vec2& screen) const {
  return ViewportPointToRay(glm::vec2(ScreenToViewportPoint({screen, 0.0f})));
}

std::array<glm::vec4, 6> CameraMath::FrustumPlanes() const {
  return render::FrustumPlanes(ViewProjectionMatrix());
}

}  // namespace engine::render
