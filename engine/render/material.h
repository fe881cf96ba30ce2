#pragma once
// Material: how a mesh renderer colours its mesh. An asset, shared by reference: every
// renderer that names "assets/materials/Red" draws with the one loaded Material, so changing
// its colour recolours them all. Copy() makes a run-time instance whose colour changes alone
// (the end wall makes one per stack colour from a default material).
//
//   auto red = defaultMaterial->Copy();
//   red->SetColor({0.9f, 0.2f, 0.2f, 1.0f});
//   block.GetComponent<engine::MeshRenderer>()->SetSharedMaterial(red);
//
// An alpha below 1 draws the mesh transparent (blended, after every opaque mesh).
//
// An asset file: {"type": "Material", "fields": {"color": "#ff8800"}} (its fields:
// docs/content-reference.md).

#include <memory>
#include <string>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/color.h"

namespace engine {

class Material {
 public:
  static void Describe(TypeBuilder<Material>& type);

  Material() = default;
  explicit Material(const Color& color) : color_(color) {}

  // The main colour, in display (sRGB) space.
  const Color& color() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }

  // A new instance with this one's settings, owned by the caller; changing it leaves this one
  // (and every renderer sharing this one) as it is.
  std::shared_ptr<Material> Copy() const { return std::make_shared<Material>(*this); }

 private:
  Color color_ = Color::White();
};

}  // namespace engine
