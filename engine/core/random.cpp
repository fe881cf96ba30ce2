#include "engine/core/random.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr uint32_t kValueBits = 24;  // a float holds 24 significant bits exactly
constexpr float kValueScale = 1.f / static_cast<float>((1u << kValueBits) - 1u);
}  // namespace

Random::Random(uint32_t seed) : engine_(seed) {}

void Random::Seed(uint32_t seed) { engine_.seed(seed); }

float Random::Value() {
  // 24 bits over 2^24 - 1 steps, so that both 0 and 1 come out.
  return static_cast<float>(NextBits() >> (32u - kValueBits)) * kValueScale;
}

float Random::Range(float min, float max) {
  const float value = min + (max - min) * Value();
  // Rounding of the product may step just past the far bound.
  return std::clamp(value, std::min(min, max), std::max(min, max));
}

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  const auto span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - static_cast<int64_t>(min));
  // Draws above the largest multiple of `span` are thrown away so that every result is
  // equally likely.
  const uint64_t limit = (uint64_t{1} << 32) / span * span;
  uint64_t bits = NextBits();
  while (bits >= limit) bits = NextBits();
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(bits % span));
}

glm::vec3 Random::InsideUnitSphere() {
  // Rejection from the cube: only +, * and comparisons, so no libm differences between
  // platforms can change the result.
  for (;;) {
    const glm::vec3 p(Signed(), Signed(), Signed());
    if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.f) return p;
  }
}

glm::quat Random::Rotation() {
  // A point drawn uniformly from the 4-ball and pushed out to its surface is a uniformly
  // distributed unit quaternion. Points near the centre are redrawn: their direction would
  // be lost to rounding. std::sqrt is exactly rounded everywhere, so this stays portable.
  for (;;) {
    const float x = Signed();
    const float y = Signed();
    const float z = Signed();
    const float w = Signed();
    const float lengthSquared = x * x + y * y + z * z + w * w;
    if (lengthSquared > 1.f || lengthSquared < 1e-4f) continue;
    const float inverse = 1.f / std::sqrt(lengthSquared);
    return glm::quat(w * inverse, x * inverse, y * inverse, z * inverse);
  }
}

}  // namespace engine
