#pragma once
// Graphic: the base of what a canvas draws (Image, Text): a colour with alpha, a tint that a
// button's state multiplies in, and whether it takes pointer hits.
//
// A graphic draws and takes hits only on an active object under a root canvas, with its
// component enabled; it covers its object's RectTransform (added in Awake when the object has
// none). A raycast target takes a hit even when fully transparent: an invisible full-screen
// image is how a dialog blocks what lies under it, and how an input area catches drags.
//
// Content fields and their defaults: docs/content-reference.md.

#include <filesystem>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/color.h"
#include "engine/core/component.h"

namespace engine::render {
class OverlayBatch;
}

namespace engine::ui {

class RectTransform;

// What a graphic draws with.
struct DrawContext {
  render::OverlayBatch& overlay;
  // Where the content's relative sprite paths start (the current directory without content).
  std::filesystem::path contentRoot;
};

class Graphic : public Component {
 public:
  static void Describe(TypeBuilder<Graphic>& type);

  const Color& color() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }
  // Multiplied into the colour when drawn; set by a Button from its state.
  const Color& tint() const { return tint_; }
  void SetTint(const Color& tint) { tint_ = tint; }
  // The colour as drawn: colour × tint, channel by channel.
  Color DrawColor() const;

  // Takes pointer hits (see above).
  bool raycastTarget = true;

  // The object's RectTransform; null before Awake on an object without one.
  RectTransform* rectTransform() const;

  void Awake() override;
  void OnDestroy() override;

  // Draws the graphic into the context; the UiSystem calls it in draw order.
  virtual void Draw(DrawContext& context) const = 0;

 protected:
  Color color_ = Color::White();
  Color tint_ = Color::White();

 private:
  friend class RectTransform;
  // The object's RectTransform once awake (it keeps this graphic in its list); a copy of the
  // component starts without one.
  struct RectLink {
    RectTransform* rect = nullptr;
    RectLink() = default;
    RectLink(const RectLink&) {}
    RectLink& operator=(const RectLink&) { return *this; }
  };
  RectLink link_;
};

}  // namespace engine::ui
