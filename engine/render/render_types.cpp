/*
 * Registers the render module's enum, assets and components with the type registry it is given.
 */
#include "engine/render/render_types.h"

#include "engine/content/type_registry.h"
#include "engine/render/animation_controller.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_style.h"
#include "engine/render/world_label.h"

namespace engine {

void RegisterRenderTypes(TypeRegistry& registry) {
  // The registered name is given by hand and differs from the C++ type's name, so renaming the
  // type leaves it unchanged.
  registry.AddEnum<render::TextAlignment>("TextAnchor");
  registry.AddAsset<Material>();
  registry.AddAsset<Mesh>();
  registry.AddComponent<MeshRenderer>();
  registry.AddComponent<Camera>();
  registry.AddComponent<DirectionalLight>();
  registry.AddComponent<WorldLabel>();
  registry.AddComponent<AnimationController>();
}

}  // namespace engine
