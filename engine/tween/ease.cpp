#include "engine/tween/ease.h"

#include <array>

// Only the easing functions: tweeny's full header does not compile on g++ 12.
#include <tweeny/easing.h>

namespace engine {
namespace {

using E = tweeny::easing;

// Indexed by the enum's value; the static_assert below keeps the two in step.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InElastic", "OutElastic", "InOutElastic",
    "InBack", "OutBack", "InOutBack",
    "InBounce", "OutBounce", "InOutBounce",
};
static_assert(static_cast<int>(Ease::InOutBounce) + 1 == kEaseCount);

}  // namespace

float Evaluate(Ease ease, float t) {
  // Pinning both ends makes every tween land exactly on its end value, and covers the ends
  // where tweeny's expo and elastic formulas are a hair off 0 and 1.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;

  // tweeny's functions interpolate run(position, start, end); over [0, 1] that is the ease.
  constexpr float a = 0.0f;
  constexpr float b = 1.0f;
  switch (ease) {
    case Ease::Linear: return E::linearEasing::run(t, a, b);
    case Ease::InSine: return E::sinusoidalInEasing::run(t, a, b);
    case Ease::OutSine: return E::sinusoidalOutEasing::run(t, a, b);
    case Ease::InOutSine: return E::sinusoidalInOutEasing::run(t, a, b);
    case Ease::InQuad: return E::quadraticInEasing::run(t, a, b);
    case Ease::OutQuad: return E::quadraticOutEasing::run(t, a, b);
    case Ease::InOutQuad: return E::quadraticInOutEasing::run(t, a, b);
    case Ease::InCubic: return E::cubicInEasing::run(t, a, b);
    case Ease::OutCubic: return E::cubicOutEasing::run(t, a, b);
    case Ease::InOutCubic: return E::cubicInOutEasing::run(t, a, b);
    case Ease::InQuart: return E::quarticInEasing::run(t, a, b);
    case Ease::OutQuart: return E::quarticOutEasing::run(t, a, b);
    case Ease::InOutQuart: return E::quarticInOutEasing::run(t, a, b);
    case Ease::InQuint: return E::quinticInEasing::run(t, a, b);
    case Ease::OutQuint: return E::quinticOutEasing::run(t, a, b);
    case Ease::InOutQuint: return E::quinticInOutEasing::run(t, a, b);
    case Ease::InExpo: return E::exponentialInEasing::run(t, a, b);
    case Ease::OutExpo: return E::exponentialOutEasing::run(t, a, b);
    case Ease::InOutExpo: return E::exponentialInOutEasing::run(t, a, b);
    case Ease::InCirc: return E::circularInEasing::run(t, a, b);
    case Ease::OutCirc: return E::circularOutEasing::run(t, a, b);
    case Ease::InOutCirc: return E::circularInOutEasing::run(t, a, b);
    case Ease::InElastic: return E::elasticInEasing::run(t, a, b);
    case Ease::OutElastic: return E::elasticOutEasing::run(t, a, b);
    case Ease::InOutElastic: return E::elasticInOutEasing::run(t, a, b);
    case Ease::InBack: return E::backInEasing::run(t, a, b);
    case Ease::OutBack: return E::backOutEasing::run(t, a, b);
    case Ease::InOutBack: return E::backInOutEasing::run(t, a, b);
    case Ease::InBounce: return E::bounceInEasing::run(t, a, b);
    case Ease::OutBounce: return E::bounceOutEasing::run(t, a, b);
    case Ease::InOutBounce: return E::bounceInOutEasing::run(t, a, b);
  }
  return t;  // a value outside the enum: behave as Linear
}

std::string_view ToName(Ease ease) {
  const auto index = static_cast<int>(ease);
  if (index < 0 || index >= kEaseCount) return "Unknown";
  return kNames[static_cast<size_t>(index)];
}

std::optional<Ease> EaseFromName(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<Ease>(i);
  }
  return std::nullopt;
}

}  // namespace engine
