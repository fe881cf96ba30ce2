/*
 * Reads a renderer's mesh and material from content, lets code replace them, and registers the
 * renderer with the render system while it is enabled. Setting a mesh only marks the cached mesh
 * id as unresolved; setting a shared material drops the renderer's own copy.
 */
#include "engine/render/mesh_renderer.h"

#include <string>

#include <fmt/format.h>

#include "engine/content/field_codec.h"
#include "engine/content/type_builder.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_system.h"

namespace engine {

// "mesh": a built-in mesh's name, or a Mesh asset's content path (anything with a '/').
template <>
struct FieldCodec<MeshSource> {
  static std::string Expected() {
    return fmt::format("a built-in mesh name ({}) or a Mesh asset path", EnumNameList<render::BuiltinMesh>());
  }
  static bool Read(FieldReader& r, const JsonValue& j, MeshSource& out) {
    if (!j.IsString()) {
      codec::FailExpected(r, Expected(), j);
      return false;
    }
    const std::string_view text = j.AsString();
    // The slash alone decides the kind, so a misspelt built-in name is reported as such and never
    // tried as a path.
    if (text.find('/') == std::string_view::npos) {
      if (auto mesh = FindEnumValue<render::BuiltinMesh>(text)) {
        out = MeshSource{*mesh, nullptr};
        return true;
      }
      r.Fail(fmt::format("expected {}, got \"{}\"", Expected(), text));
      return false;
    }
    std::string path;
    if (!codec::ReadContentPath(r, j, Expected(), path)) return false;
    auto asset = r.LoadAsset<Mesh>(path);
    if (!asset) return false;
    // Box is only a filler here, as the asset takes precedence; it shows if the asset is later set
    // to null.
    out = MeshSource{render::BuiltinMesh::Box, std::move(asset)};
    return true;
  }
};

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& type) {
  type.Field("mesh", &MeshRenderer::mesh_)
      .Field("material", &MeshRenderer::material_)
      .Field("castShadows", &MeshRenderer::castShadows);
}

void MeshRenderer::SetMesh(render::BuiltinMesh mesh) {
  mesh_ = MeshSource{mesh, nullptr};
  meshId_->resolved = false;
}

void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> mesh) {
  // The built-in shape is left as it was, so passing null brings it back.
  mesh_.asset = std::move(mesh);
  meshId_->resolved = false;
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<const Material> material) {
  material_ = std::move(material);
  // Without this, material() would go on returning the copy of the previous material.
  instance_->reset();
}

std::shared_ptr<Material> MeshRenderer::material() {
  if (!*instance_) {
    *instance_ = material_ ? material_->Copy() : std::make_shared<Material>();
    // Pointing material_ at the copy makes DrawColor follow changes made through the returned
    // instance.
    material_ = *instance_;
  }
  return *instance_;
}

Color MeshRenderer::DrawColor() const { return material_ ? material_->color() : Color::White(); }

void MeshRenderer::OnEnable() {
  if (RenderSystem* system = RenderSystem::Find(engine())) system->Add(*this);
}

void MeshRenderer::OnDisable() {
  if (RenderSystem* system = RenderSystem::Find(engine())) system->Remove(*this);
}

}  // namespace engine
