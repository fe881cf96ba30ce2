/*
 * Draws a string inside the upright bounding box of its rectangle on screen. Font size and outline
 * width are local units, scaled to whole pixels by the length of the object's transformed y axis,
 * so a purely horizontal stretch does not enlarge the letters. Draw gives up early when there is
 * no rectangle, no text, no opacity or less than one pixel of height.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "engine/render/overlay_batch.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

void Text::Describe(TypeBuilder<Text>& type) {
  type.Base<Graphic>()
      .Field("text", &Text::text_)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("bold", &Text::bold)
      .Field("wrap", &Text::wrap)
      .Field("outlineWidth", &Text::outlineWidth)
      .Field("outlineColor", &Text::outlineColor);
}

namespace {
// Screen pixels per local unit, measured up the object's y axis.
float PixelsPerUnit(const Transform& t) { return glm::length(t.TransformVector({0.0f, 1.0f, 0.0f})); }
}  // namespace

int Text::PixelSize() const {
  const float pixels = static_cast<float>(fontSize) * PixelsPerUnit(transform());
  // A font size of 40 at a world scale of 1.5 gives 60. A scale that is not finite gives 0, which
  // Draw skips, since lround has no usable result for it.
  return std::isfinite(pixels) ? static_cast<int>(std::lround(pixels)) : 0;
}

void Text::Draw(DrawContext& context) const {
  const RectTransform* rect = rectTransform();
  if (rect == nullptr || text_.empty()) return;
  const Color color = DrawColor();
  if (color.a <= 0.0f) return;
  const int pixelSize = PixelSize();
  if (pixelSize < 1) return;

  const auto corners = rect->GetWorldCorners();
  // Takes the extremes of all four corners, because a rotated or mirrored rectangle no longer has
  // corner 0 at its lower left.
  glm::vec2 low(corners[0]);
  glm::vec2 high(corners[0]);
  for (const glm::vec3& c : corners) {
    low = glm::min(low, glm::vec2(c));
    high = glm::max(high, glm::vec2(c));
  }
  render::TextStyle style;
  style.pixelSize = pixelSize;
  style.color = color.ToVec4();
  style.bold = bold;
  style.wrap = wrap;
  const float outline = outlineWidth * PixelsPerUnit(transform());
  style.outlineWidth = std::isfinite(outline) ? std::max(0, static_cast<int>(std::lround(outline))) : 0;
  // The outline fades with the text: an outline alpha of 0.5 under a text alpha of 0.5 is drawn at
  // 0.25.
  style.outlineColor = glm::vec4(outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * color.a);
  context.overlay.DrawText(text_, style, render::Rect{low.x, low.y, high.x - low.x, high.y - low.y}, alignment);
}

}  // namespace engine::ui
