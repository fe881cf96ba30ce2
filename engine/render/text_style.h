#pragma once
// How text looks: shared by the overlay and world-space labels.

#include <glm/glm.hpp>

namespace engine::render {

enum class TextAlignment {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

// 0 left, 1 centre, 2 right; 0 upper, 1 middle, 2 lower.
inline int HorizontalPart(TextAlignment a) { return static_cast<int>(a) % 3; }
inline int VerticalPart(TextAlignment a) { return static_cast<int>(a) / 3; }

struct TextStyle {
  int pixelSize = 32;            // font size in pixels (points at 72 dpi)
  glm::vec4 color{1.0f};
  bool bold = false;
  int outlineWidth = 0;          // pixels around each glyph; 0 for none
  glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
  bool wrap = false;             // overlay text: break lines at the rectangle's width
};

}  // namespace engine::render
