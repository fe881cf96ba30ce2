/*
 * Turns rectangles, images and text into a list of quads kept in submission order. Text goes
 * through the TextCache for its layout, is aligned inside its rectangle, and then becomes quads
 * per glyph; without a cache, text draws nothing and measures as zero.
 */
#include "engine/render/overlay_batch.h"

#include <algorithm>
#include <cmath>

#include "engine/render/text_cache.h"
#include "engine/render/texture.h"

namespace engine::render {

OverlayBatch::OverlayBatch(TextCache* text) : text_(text) {}

void OverlayBatch::DrawQuad(const Rect& rect, const glm::vec4& color, const Texture* texture, const Rect& uv) {
  DrawQuad({glm::vec2(rect.x, rect.y), glm::vec2(rect.x + rect.width, rect.y),
            glm::vec2(rect.x + rect.width, rect.y + rect.height), glm::vec2(rect.x, rect.y + rect.height)},
           color, texture, uv);
}

void OverlayBatch::DrawQuad(const std::array<glm::vec2, 4>& corners, const glm::vec4& color, const Texture* texture,
                            const Rect& uv) {
  OverlayQuad quad;
  quad.corners = corners;
  quad.uvMin = {uv.x, uv.y};
  quad.uvMax = {uv.x + uv.width, uv.y + uv.height};
  quad.color = color;
  // A null or invalid texture leaves the name at 0, so the quad is still drawn, as plain colour.
  if (texture && texture->IsValid()) {
    quad.texture = texture->GlName();
    quad.text = texture->Kind() == TextureKind::TextCoverage;
  }
  quads_.push_back(quad);
}

void OverlayBatch::DrawText(std::string_view text, int pixelSize, const glm::vec4& color, const Rect& rect,
                            TextAlignment alignment) {
  TextStyle style;
  style.pixelSize = pixelSize;
  style.color = color;
  DrawText(text, style, rect, alignment);
}

void OverlayBatch::DrawText(std::string_view text, const TextStyle& style, const Rect& rect, TextAlignment alignment) {
  if (!text_ || text.empty()) return;
  // 0 stands for no wrapping, so a wrapped rectangle narrower than a pixel is raised to 1: a width
  // of 0.6 would otherwise floor to 0 and turn wrapping off.
  const int wrap = style.wrap ? std::max(static_cast<int>(std::floor(rect.width)), 1) : 0;
  const int horizontal = HorizontalPart(alignment);
  const TextLayout* layout = text_->Lay(text, style, wrap, horizontal);
  if (!layout) return;
  const glm::vec2 size(layout->size);
  float x = rect.x;
  if (horizontal == 1) x = rect.x + (rect.width - size.x) * 0.5f;
  if (horizontal == 2) x = rect.x + rect.width - size.x;
  float y = rect.y;  // the text block's bottom edge
  const int vertical = VerticalPart(alignment);
  // With rect.y = 10, height 40 and a block 20 high, top gives 30, middle 20 and bottom 10. A
  // block larger than the rectangle makes the difference negative and spills out, evenly on both
  // sides when centred.
  if (vertical == 0) y = rect.y + rect.height - size.y;
  if (vertical == 1) y = rect.y + (rect.height - size.y) * 0.5f;
  // Whole pixels map texels one to one.
  x = std::round(x);
  const float top = std::round(y) + size.y;
  // With an outline, every glyph's outline goes first and the fills over them, so that one
  // glyph's outline never covers its neighbour's fill (the atlas holds glyphs one by one).
  const bool outlined = style.outlineWidth > 0 && style.outlineColor.a > 0.0f;
  auto emit = [&](const glm::vec4& color, const glm::vec4& outline) {
    for (const TextGlyph& g : layout->glyphs) {
      OverlayQuad quad;
      const float left = x + static_cast<float>(g.min.x);
      const float right = x + static_cast<float>(g.max.x);
      // Glyph y counts down from the block's top while overlay y goes up, hence the subtraction:
      // top = 100 with min.y = 2 and max.y = 14 spans 86 to 98.
      const float high = top - static_cast<float>(g.min.y);
      const float low = top - static_cast<float>(g.max.y);
      quad.corners = {glm::vec2(left, low), glm::vec2(right, low), glm::vec2(right, high), glm::vec2(left, high)};
      quad.uvMin = g.uvMin;
      quad.uvMax = g.uvMax;
      quad.color = color;
      quad.outlineColor = outline;
      quad.texture = g.texture->GlName();
      quad.text = true;
      quads_.push_back(quad);
    }
  };
  if (outlined) {
    // The first pass hides the fill with zero alpha, the second hides the outline, so each glyph
    // adds two quads.
    emit(glm::vec4(style.color.r, style.color.g, style.color.b, 0.0f), style.outlineColor);
    emit(style.color, glm::vec4(0.0f));
  } else {
    emit(style.color, glm::vec4(0.0f));
  }
}

glm::vec2 OverlayBatch::MeasureText(std::string_view text, const TextStyle& style, float wrapWidth) const {
  if (!text_) return {0.0f, 0.0f};
  return glm::vec2(text_->Measure(text, style, static_cast<int>(std::floor(wrapWidth))));
}

}  // namespace engine::render
