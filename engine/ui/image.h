#pragma once
// Image: a rectangle filled with a sprite tinted by the colour, or with the plain colour when it
// has no sprite.
//
//   auto& image = object.AddComponent<engine::ui::Image>();
//   image.SetSprite(engine::ui::Sprite::FromFile("star.png"));
//   image.SetColor({1, 1, 1, 0.5f});
//
// Simple images stretch the whole picture over the rectangle (or, with preserveAspect, fit it
// inside, centred). Sliced images keep the sprite's border unstretched, at one canvas unit per
// picture pixel divided by pixelsPerUnitMultiplier, and stretch the middle: rounded panels
// of any size from one small picture.
//
// Content fields and their defaults: docs/content-reference.md.

#include <memory>
#include <span>
#include <string_view>

#include "engine/content/enum_names.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

class Sprite;

enum class ImageType { Simple, Sliced };
std::span<const EnumName<ImageType>> EnumNames(ImageType);
std::string_view ToName(ImageType type);

class Image : public Graphic {
 public:
  static void Describe(TypeBuilder<Image>& type);

  const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }

  ImageType type = ImageType::Simple;
  bool preserveAspect = false;
  float pixelsPerUnitMultiplier = 1.0f;  // sliced borders: picture pixels per canvas unit

  void Draw(DrawContext& context) const override;

 private:
  std::shared_ptr<const Sprite> sprite_;
};

}  // namespace engine::ui
