#pragma once
// Text: a label in DejaVu Sans (through the renderer's text cache, SDL2_ttf), placed in its
// rectangle by the alignment.
//
//   auto& label = object.AddComponent<engine::ui::Text>();
//   label.SetText("120");
//   label.fontSize = 64;                                   // canvas units
//   label.alignment = engine::render::TextAlignment::MiddleRight;
//
// The font size, like the outline width, is in the object's local units (canvas units under
// an unscaled hierarchy). The text is rasterised at its final pixel size (font size × the world
// scale of the object, canvas scale included) and placed on whole pixels, so it stays crisp at
// any canvas scale; rotation is ignored. Text longer than the rectangle overflows it, unless
// `wrap` breaks the lines at its width.
//
// Content fields and their defaults: docs/content-reference.md.

#include <string>

#include "engine/render/text_style.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

class Text : public Graphic {
 public:
  static void Describe(TypeBuilder<Text>& type);

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

  int fontSize = 40;
  render::TextAlignment alignment = render::TextAlignment::MiddleCenter;
  bool bold = false;
  bool wrap = false;
  float outlineWidth = 0.0f;  // 0 for none
  Color outlineColor = Color::Black();

  // The pixel size the text is drawn at now (0 when too small to draw).
  int PixelSize() const;

  void Draw(DrawContext& context) const override;

 private:
  std::string text_;
};

}  // namespace engine::ui
