/*
 * Turns a camera component's lens fields and its object's transform into projection maths, and
 * finds the main camera. Every conversion between world, viewport and screen builds a fresh
 * CameraMath through Math, so it reflects the current pose, fields and view size with nothing
 * cached to invalidate. Enabling and disabling keep the render system's camera list up to date,
 * and Main searches that list when a render system exists.
 */
#include "engine/render/camera.h"

#include <cmath>

#include "engine/content/type_builder.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/render_system.h"

namespace engine {

void Camera::Describe(TypeBuilder<Camera>& type) {
  type.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("skyColor", &Camera::skyColor)
      .Field("skyGradient", &Camera::skyGradient)
      .Field("fog", &Camera::fog)
      .Field("fogStart", &Camera::fogStart)
      .Field("fogEnd", &Camera::fogEnd);
}

// Engine::Current is asked for only after HasCurrent confirms there is one.
Camera* Camera::Main() { return Engine::HasCurrent() ? Main(Engine::Current()) : nullptr; }

// Listed cameras were added by OnEnable and are removed by OnDisable, so the first branch checks
// the tag alone. The fallback scan has no such list behind it and must test for active and enabled
// itself.
Camera* Camera::Main(const Engine& engine) {
  if (const RenderSystem* system = RenderSystem::Find(engine)) {
    for (Camera* camera : system->Cameras()) {
      if (camera->object().CompareTag("MainCamera")) return camera;
    }
    return nullptr;
  }
  // Without a render system nothing keeps a list: look through the active objects.
  for (Camera* camera : engine.FindObjectsOfType<Camera>()) {
    if (camera->IsActiveAndEnabled() && camera->object().CompareTag("MainCamera")) return camera;
  }
  return nullptr;
}

glm::ivec2 Camera::PixelSize() const {
  const RenderSystem* system = RenderSystem::Find(engine());
  return system != nullptr ? system->ScreenSize() : kDefaultPixelSize;
}

float Camera::Aspect() const { return Math().Aspect(); }

// Callers converting many points in one frame can keep this result instead of rebuilding it per
// point, as long as the camera does not move meanwhile.
render::CameraMath Camera::Math() const {
  render::CameraMath math;
  const Transform& t = transform();
  math.position = t.Position();
  math.rotation = t.Rotation();
  const render::CameraMath defaults;
  // Both bounds are exclusive: 0 and 180 themselves, like NaN, give the default angle.
  math.fieldOfView = std::isfinite(fieldOfView) && fieldOfView > 0.0f && fieldOfView < 180.0f ? fieldOfView
                                                                                               : defaults.fieldOfView;
  math.nearClip = std::isfinite(nearClipPlane) && nearClipPlane > 0.0f ? nearClipPlane : defaults.nearClip;
  // Compares with the corrected near plane, so this must follow the line above. A near of 5 with a
  // far of 2 gives 5 plus the default far distance, which keeps far beyond near.
  math.farClip = std::isfinite(farClipPlane) && farClipPlane > math.nearClip ? farClipPlane
                                                                             : math.nearClip + defaults.farClip;
  math.pixelSize = glm::vec2(PixelSize());
  return math;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const { return Math().WorldToScreenPoint(world); }
glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const { return Math().WorldToViewportPoint(world); }
glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const { return Math().ScreenToWorldPoint(screen); }
glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
  return Math().ViewportToWorldPoint(viewport);
}
glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
  return Math().ScreenToViewportPoint(screen);
}
glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
  return Math().ViewportToScreenPoint(viewport);
}
render::Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const { return Math().ViewportPointToRay(viewport); }
render::Ray Camera::ScreenPointToRay(const glm::vec2& screen) const { return Math().ScreenPointToRay(screen); }

// Without a render system there is no list to join, and Main finds the camera by scanning objects
// instead.
void Camera::OnEnable() {
  if (RenderSystem* system = RenderSystem::Find(engine())) system->Add(*this);
}

void Camera::OnDisable() {
  if (RenderSystem* system = RenderSystem::Find(engine())) system->Remove(*this);
}

}  // namespace engine
