#pragma once
// DirectionalLight: the scene's sun. It shines along its object's forward axis (+Z), so the
// object's rotation aims it: [50, -30, 0] lights the scene from above, front and right. It also
// sets the ambient light (a sky colour for surfaces facing up, a ground colour for those
// facing down) and the soft blob shadows under objects. The render system uses the first
// active and enabled light (in the order lights were enabled); a scene without one is lit by
// the renderer's defaults.
//
// Content fields and their defaults: docs/content-reference.md.

#include <glm/vec3.hpp>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/render/list_slot.h"

namespace engine {

class RenderSystem;

class DirectionalLight : public Component {
 public:
  static void Describe(TypeBuilder<DirectionalLight>& type);

  Color color{1.0f, 0.96f, 0.9f, 1.0f};
  float intensity = 0.9f;
  Color ambientSkyColor{0.58f, 0.63f, 0.72f, 1.0f};
  Color ambientGroundColor{0.40f, 0.36f, 0.34f, 1.0f};
  bool shadows = true;
  float shadowStrength = 0.45f;  // opacity of a shadow at rest on the ground, 0 to 1

  // The direction the light travels, in world space (unit length).
  glm::vec3 Direction() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  detail::ListSlot slot_;
};

}  // namespace engine
