/*
 * Registers the light's content fields and keeps the light listed with the render system while it
 * is enabled. Both callbacks do nothing when the engine yields no render system. The direction is
 * read from the transform on each call, so turning the object re-aims the light without listing it
 * again.
 */
#include "engine/render/directional_light.h"

#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "engine/render/render_system.h"

namespace engine {

void DirectionalLight::Describe(TypeBuilder<DirectionalLight>& type) {
  type.Field("color", &DirectionalLight::color)
      .Field("intensity", &DirectionalLight::intensity)
      .Field("ambientSkyColor", &DirectionalLight::ambientSkyColor)
      .Field("ambientGroundColor", &DirectionalLight::ambientGroundColor)
      .Field("shadows", &DirectionalLight::shadows)
      .Field("shadowStrength", &DirectionalLight::shadowStrength);
}

glm::vec3 DirectionalLight::Direction() const { return transform().Forward(); }

void DirectionalLight::OnEnable() {
  if (RenderSystem* system = RenderSystem::Find(engine())) system->Add(*this);
}

void DirectionalLight::OnDisable() {
  if (RenderSystem* system = RenderSystem::Find(engine())) system->Remove(*this);
}

}  // namespace engine
