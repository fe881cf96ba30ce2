/*
 * Draws an image as one textured quad, as nine patches that keep the sprite's borders, or as a
 * plain coloured rectangle when there is no texture. Draw works out the layout in the rectangle's
 * local units, and DrawPatch turns each piece into screen corners and hands it to the overlay
 * batch.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <array>

#include <glm/vec2.hpp>

#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "engine/render/overlay_batch.h"
#include "engine/render/texture.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"

namespace engine::ui {

namespace {
constexpr EnumName<ImageType> kImageTypeNames[] = {{ImageType::Simple, "Simple"}, {ImageType::Sliced, "Sliced"}};
}  // namespace

std::span<const EnumName<ImageType>> EnumNames(ImageType) { return kImageTypeNames; }

// A value outside the enum draws as a simple image, so it prints as that.
std::string_view ToName(ImageType type) { return FindEnumName(type).value_or("Simple"); }

void Image::Describe(TypeBuilder<Image>& type) {
  type.Base<Graphic>()
      .Field("sprite", &Image::sprite_)
      .Field("type", &Image::type)
      .Field("preserveAspect", &Image::preserveAspect)
      .Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
}

namespace {

// Draws the part of the rectangle [low, high] (local units) showing the texture part [uvLow, uvHigh].
void DrawPatch(DrawContext& context, const Transform& transform, glm::vec2 low, glm::vec2 high, glm::vec2 uvLow,
               glm::vec2 uvHigh, const glm::vec4& color, const render::Texture* texture) {
  // Empty patches are normal in the sliced case: a border of zero width, or borders that use up
  // the whole rectangle, leave a column or row with no area.
  if (high.x <= low.x || high.y <= low.y) return;
  // Each corner is transformed on its own, so a rotated or scaled image keeps its shape on screen.
  auto screen = [&](float x, float y) { return glm::vec2(transform.TransformPoint({x, y, 0.0f})); };
  const std::array<glm::vec2, 4> corners{screen(low.x, low.y), screen(high.x, low.y), screen(high.x, high.y),
                                         screen(low.x, high.y)};
  context.overlay.DrawQuad(corners, color, texture,
                           render::Rect{uvLow.x, uvLow.y, uvHigh.x - uvLow.x, uvHigh.y - uvLow.y});
}

}  // namespace

void Image::Draw(DrawContext& context) const {
  const RectTransform* rect = rectTransform();
  if (rect == nullptr) return;
  const Color color = DrawColor();
  // Leaving before the sprite is asked for its texture means an invisible input area costs no
  // texture lookup.
  if (color.a <= 0.0f) return;
  Rect r = rect->rect();
  const render::Texture* texture = sprite_ ? sprite_->LoadedTexture(context.contentRoot, this) : nullptr;
  const glm::vec4 rgba = color.ToVec4();
  const Transform& t = transform();

  if (texture == nullptr) {
    DrawPatch(context, t, r.min(), r.max(), {0.0f, 0.0f}, {1.0f, 1.0f}, rgba, nullptr);
    return;
  }
  const glm::vec2 pictureSize(texture->Size());
  const glm::vec4 border = sprite_->border();
  // A sliced image whose sprite has no border has nothing to slice and takes the simple path,
  // where preserveAspect applies; the nine-patch path ignores that flag.
  const bool sliced = type == ImageType::Sliced && (border.x + border.y + border.z + border.w) > 0.0f;
  if (!sliced) {
    if (preserveAspect && pictureSize.x > 0.0f && pictureSize.y > 0.0f && r.width > 0.0f && r.height > 0.0f) {
      // The smaller ratio makes the whole picture fit. A 100x50 picture in a 200x200 rectangle has
      // ratios 2 and 4, so it is drawn at 200x100, centred with 50 units free above and below.
      const float fit = std::min(r.width / pictureSize.x, r.height / pictureSize.y);
      const glm::vec2 size = pictureSize * fit;
      const glm::vec2 centre = r.center();
      r = {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
    }
    DrawPatch(context, t, r.min(), r.max(), {0.0f, 0.0f}, {1.0f, 1.0f}, rgba, texture);
    return;
  }

  // Nine patches: borders at their own size (shrunk together when the rectangle is smaller).
  const float perUnit = pixelsPerUnitMultiplier > 0.0f ? pixelsPerUnitMultiplier : 1.0f;
  glm::vec4 edge = border / perUnit;  // left, bottom, right, top in local units
  // Opposite borders shrink by one factor, which keeps their proportion. Borders of 30 and 30 in a
  // width of 40 give k = 2/3, so each becomes 20 and the middle column is empty.
  if (edge.x + edge.z > r.width && edge.x + edge.z > 0.0f) {
    const float k = r.width / (edge.x + edge.z);
    edge.x *= k;
    edge.z *= k;
  }
  if (edge.y + edge.w > r.height && edge.y + edge.w > 0.0f) {
    const float k = r.height / (edge.y + edge.w);
    edge.y *= k;
    edge.w *= k;
  }
  const float xs[4] = {r.x, r.x + edge.x, r.x + r.width - edge.z, r.x + r.width};
  const float ys[4] = {r.y, r.y + edge.y, r.y + r.height - edge.w, r.y + r.height};
  // Texture cuts use the original border, not the shrunk edge, so a corner shows all of its
  // artwork at any size. A left border of 16 in a picture 64 wide cuts at 0.25.
  const float us[4] = {0.0f, border.x / pictureSize.x, 1.0f - border.z / pictureSize.x, 1.0f};
  const float vs[4] = {0.0f, border.y / pictureSize.y, 1.0f - border.w / pictureSize.y, 1.0f};
  // Row 0 is the bottom and column 0 the left. Corners keep the edge sizes, side patches stretch
  // along one axis and the centre along both; neighbours share their cut lines, so no gap opens
  // between them.
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      DrawPatch(context, t, {xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}, {us[col], vs[row]},
                {us[col + 1], vs[row + 1]}, rgba, texture);
    }
  }
}

}  // namespace engine::ui
