#pragma once
// Camera: the perspective camera the scene is drawn through, at its object's transform (it
// looks along the object's forward axis, +Z). Besides the lens it carries the look of the
// view's background: the sky gradient and the distance fog.
//
//   engine::Camera* camera = engine::Camera::Main();                 // tagged "MainCamera"
//   engine::render::Ray ray = camera->ViewportPointToRay({0.5f, 0.8f});
//   glm::vec3 screen = camera->WorldToScreenPoint(target.Position()); // pixels, z = depth
//
// Spaces (as render::CameraMath): viewport x, y in [0, 1] from the bottom-left corner,
// screen the same in pixels of the view; z is the distance along the camera's forward axis.
// The view's pixel size is the render system's screen size (540 x 960 when the engine has no
// render system, as headless runs may not).
//
// Content fields and their defaults: docs/content-reference.md.

#include <glm/glm.hpp>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/render/camera_math.h"
#include "engine/render/list_slot.h"

namespace engine {

class RenderSystem;

class Camera : public Component {
 public:
  static constexpr glm::ivec2 kDefaultPixelSize{540, 960};

  static void Describe(TypeBuilder<Camera>& type);

  // The first active and enabled camera tagged "MainCamera" (in the order cameras were
  // enabled), of the current engine or of `engine`; null when there is none.
  static Camera* Main();
  static Camera* Main(const Engine& engine);

  float fieldOfView = 60.0f;     // vertical, degrees; kept in (0, 180) when drawn
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Color backgroundColor{0.80f, 0.87f, 0.95f, 1.0f};  // the horizon, the clear colour and the fog colour
  Color skyColor{0.42f, 0.64f, 0.92f, 1.0f};         // overhead
  bool skyGradient = true;                           // false: a plain background
  bool fog = true;
  float fogStart = 35.0f;
  float fogEnd = 140.0f;

  // The view's size in pixels.
  glm::ivec2 PixelSize() const;
  float Aspect() const;
  // The projection at the object's current pose, with out-of-range lens values replaced by
  // usable ones (a field of view outside (0, 180), a near plane at or below 0, a far plane not
  // past the near one).
  render::CameraMath Math() const;

  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
  glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
  glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
  // A ray from the near plane through the point, away from the camera (unit direction).
  render::Ray ViewportPointToRay(const glm::vec2& viewport) const;
  render::Ray ScreenPointToRay(const glm::vec2& screen) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  detail::ListSlot slot_;
};

}  // namespace engine
