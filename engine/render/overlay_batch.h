#pragma once
// OverlayBatch: the 2D pass drawn over the 3D scene, for the UI. Coordinates are drawable
// pixels with the origin at the bottom-left corner and y up. Quads are drawn in the order they
// were submitted (later ones on top); consecutive quads sharing a texture share a draw call.
// The batch is emptied after each frame is drawn.

#include <array>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/text_style.h"

namespace engine::render {

class TextCache;
class Texture;

struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};

struct OverlayQuad {
  // Bottom-left, bottom-right, top-right, top-left, in pixels.
  std::array<glm::vec2, 4> corners{};
  glm::vec2 uvMin{0.0f};  // texture coordinates of the bottom-left corner
  glm::vec2 uvMax{1.0f};  // and of the top-right corner
  glm::vec4 color{1.0f};
  glm::vec4 outlineColor{0.0f};
  unsigned texture = 0;   // GL name; 0 for a plain colour
  bool text = false;      // the texture is a TextCache coverage texture
};

class OverlayBatch {
 public:
  explicit OverlayBatch(TextCache* text = nullptr);
  void SetTextCache(TextCache* text) { text_ = text; }

  // A rectangle filled with colour, or with the texture tinted by colour. uv: the part of the
  // texture to show, in texture coordinates (x, y, width, height). The texture must outlive
  // the frame.
  void DrawQuad(const Rect& rect, const glm::vec4& color, const Texture* texture = nullptr,
                const Rect& uv = {0.0f, 0.0f, 1.0f, 1.0f});
  // The same with free corners (bottom-left, bottom-right, top-right, top-left): rotated or
  // skewed images.
  void DrawQuad(const std::array<glm::vec2, 4>& corners, const glm::vec4& color, const Texture* texture = nullptr,
                const Rect& uv = {0.0f, 0.0f, 1.0f, 1.0f});

  // A quad as given (a TextCache picture drawn with its outline colour, say).
  void Add(const OverlayQuad& quad) { quads_.push_back(quad); }

  // Text placed in rect by the alignment, rendered at its pixel size and snapped to whole
  // pixels so it stays crisp: a quad per glyph on the text cache's glyph atlas (with an
  // outline, a quad for each glyph's outline and then one for each fill). Text larger than the rectangle overflows it; with style.wrap the
  // lines break at the rectangle's width.
  void DrawText(std::string_view text, int pixelSize, const glm::vec4& color, const Rect& rect,
                TextAlignment alignment = TextAlignment::MiddleCenter);
  void DrawText(std::string_view text, const TextStyle& style, const Rect& rect,
                TextAlignment alignment = TextAlignment::MiddleCenter);
  // The pixel size DrawText would give the text (wrapWidth 0: no wrapping).
  glm::vec2 MeasureText(std::string_view text, const TextStyle& style, float wrapWidth = 0.0f) const;

  const std::vector<OverlayQuad>& Quads() const { return quads_; }
  void Clear() { quads_.clear(); }

 private:
  TextCache* text_ = nullptr;
  std::vector<OverlayQuad> quads_;
};

}  // namespace engine::render
