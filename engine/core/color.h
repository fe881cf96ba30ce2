#pragma once
// An RGBA colour with float channels in [0, 1] (linear values as content writes them).

#include <glm/vec4.hpp>

namespace engine {

struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  glm::vec4 ToVec4() const { return {r, g, b, a}; }
  friend constexpr bool operator==(const Color&, const Color&) = default;
};

// Channel-wise a + (b - a) * t, t clamped to [0, 1].
inline Color Lerp(const Color& a, const Color& b, float t) {
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace engine
