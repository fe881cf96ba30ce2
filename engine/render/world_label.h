#pragma once
// WorldLabel: a line of text drawn on a quad in the world at its object's transform (the end
// wall's multipliers). The text lies in the object's local XY plane, reads along +X with +Y up
// and faces a camera looking along the object's +Z; it scales with the object. The render
// system draws every active and enabled label each frame.
//
//   auto* label = copy.GetComponentInChildren<engine::WorldLabel>();
//   label->SetText("x1.20");
//
// Content fields and their defaults: docs/content-reference.md.

#include <string>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/render/list_slot.h"
#include "engine/render/text_style.h"

namespace engine {

class RenderSystem;

class WorldLabel : public Component {
 public:
  static void Describe(TypeBuilder<WorldLabel>& type);

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

  float size = 1.0f;  // world height of one line
  Color color = Color::White();
  bool bold = true;
  int outlineWidth = 0;  // texture pixels; 0 for none
  Color outlineColor = Color::Black();
  // Which point of the text sits at the object's origin.
  render::TextAlignment alignment() const { return alignment_; }
  void SetAlignment(render::TextAlignment alignment) { alignment_ = alignment; }
  int resolution = 64;  // the font's pixel size in the text's texture: sharpness, not size

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  std::string text_;
  render::TextAlignment alignment_ = render::TextAlignment::MiddleCenter;
  detail::ListSlot slot_;
};

}  // namespace engine
