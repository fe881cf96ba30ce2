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
  const int wrap = style.wrap ? std::max(static_cast<int>(std::floor(rect.width)), 1) : 0;
  const int horizontal = HorizontalPart(alignment);
  const TextImage image = text_->Get(text, style, wrap, horizontal);
  if (!image.texture) return;
  const glm::vec2 size(image.size);
  float x = rect.x;
  if (horizontal == 1) x = rect.x + (rect.width - size.x) * 0.5f;
  if (horizontal == 2) x = rect.x + rect.width - size.x;
  float y = rect.y;  // the text block's bottom edge
  const int vertical = VerticalPart(alignment);
  if (vertical == 0) y = rect.y + rect.height - size.y;
  if (vertical == 1) y = rect.y + (rect.height - size.y) * 0.5f;
  // Whole pixels map texels one to one.
  x = std::round(x);
  y = std::round(y);
  OverlayQuad quad;
  quad.corners = {glm::vec2(x, y), glm::vec2(x + size.x, y), glm::vec2(x + size.x, y + size.y),
                  glm::vec2(x, y + size.y)};
  quad.color = style.color;
  quad.outlineColor = style.outlineWidth > 0 ? style.outlineColor : glm::vec4(0.0f);
  quad.texture = image.texture->GlName();
  quad.text = true;
  quads_.push_back(quad);
}

glm::vec2 OverlayBatch::MeasureText(std::string_view text, const TextStyle& style, float wrapWidth) const {
  if (!text_) return {0.0f, 0.0f};
  return glm::vec2(text_->Measure(text, style, static_cast<int>(std::floor(wrapWidth))));
}

}  // namespace engine::render
