#pragma once
// MeshRenderer: draws a mesh at its object's transform with a material's colour. The render
// system draws every active and enabled one each frame; a disabled renderer (or one on an
// inactive object) is not drawn and costs nothing.
//
//   auto& renderer = object.AddComponent<engine::MeshRenderer>();
//   renderer.SetMesh(engine::render::BuiltinMesh::Sphere);
//   renderer.SetSharedMaterial(engine::Resources::Load<engine::Material>("Materials/Red"));
//   renderer.material()->SetColor({0, 1, 0, 1});   // this renderer only, from now on
//
// Content gives "mesh" as a built-in mesh name ("Box", ...) or a Mesh asset's content path
// ("assets/meshes/Ramp"), and "material" as a Material asset's path or null for plain white.
// Content fields and their defaults: docs/content-reference.md.

#include <memory>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/runtime_state.h"
#include "engine/render/draw_item.h"
#include "engine/render/list_slot.h"
#include "engine/render/mesh_data.h"

namespace engine {

class Material;
class Mesh;
class RenderSystem;

// Which mesh a renderer draws: a Mesh asset when one is set, else the built-in shape.
struct MeshSource {
  render::BuiltinMesh builtin = render::BuiltinMesh::Box;
  std::shared_ptr<const Mesh> asset;
};

class MeshRenderer : public Component {
 public:
  static void Describe(TypeBuilder<MeshRenderer>& type);

  MeshRenderer() = default;

  const MeshSource& mesh() const { return mesh_; }
  void SetMesh(render::BuiltinMesh mesh);
  // Null draws the built-in shape again.
  void SetMesh(std::shared_ptr<const Mesh> mesh);

  // The material drawn with; null draws plain white.
  const std::shared_ptr<const Material>& sharedMaterial() const { return material_; }
  void SetSharedMaterial(std::shared_ptr<const Material> material);
  // This renderer's own instance of its material, made from the shared one on first use and
  // drawn from then on: changing it recolours this renderer alone.
  std::shared_ptr<Material> material();

  // The colour drawn this frame (the material's, or white).
  Color DrawColor() const;

  bool castShadows = true;  // a soft blob shadow on the ground under it

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;

  MeshSource mesh_;
  std::shared_ptr<const Material> material_;
  // material()'s own instance, which material_ then points at too. A copy shares the material
  // it was copied with until it asks for its own.
  RuntimeState<std::shared_ptr<Material>> instance_;
  // Kept by the render system: where the renderer sits in its list, and the mesh resolved for
  // the renderer it draws with (resolved again after SetMesh).
  detail::ListSlot slot_;
  // The render system's id of the mesh, found once per renderer.
  struct ResolvedMesh {
    render::MeshId id;
    bool resolved = false;
  };
  RuntimeState<ResolvedMesh> meshId_;
};

}  // namespace engine
