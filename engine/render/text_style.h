#pragma once
// How text looks: shared by the overlay and world-space labels.

#include <span>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/content/enum_names.h"

namespace engine::render {

enum class TextAlignment {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};
// Content calls the alignment "TextAnchor" (render_types.cpp registers it).
inline constexpr EnumName<TextAlignment> kTextAlignmentNames[] = {
    {TextAlignment::UpperLeft, "UpperLeft"},   {TextAlignment::UpperCenter, "UpperCenter"},
    {TextAlignment::UpperRight, "UpperRight"}, {TextAlignment::MiddleLeft, "MiddleLeft"},
    {TextAlignment::MiddleCenter, "MiddleCenter"}, {TextAlignment::MiddleRight, "MiddleRight"},
    {TextAlignment::LowerLeft, "LowerLeft"},   {TextAlignment::LowerCenter, "LowerCenter"},
    {TextAlignment::LowerRight, "LowerRight"},
};
inline std::span<const EnumName<TextAlignment>> EnumNames(TextAlignment) { return kTextAlignmentNames; }
inline std::string_view ToName(TextAlignment a) { return FindEnumName(a).value_or("Unknown"); }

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
