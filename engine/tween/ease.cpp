/*
 * Maps each ease to tweeny's matching formula and to the name content uses for it. Evaluate
 * settles both ends itself and passes only times strictly between 0 and 1 to tweeny. The name
 * functions rest on one constant table, which a compile-time check holds to the size of the enum.
 * Nothing here keeps state between calls.
 */
#include "engine/tween/ease.h"

#include <iterator>

// Only the easing functions: tweeny's full header does not compile on g++ 12.
#include <tweeny/easing.h>

namespace engine {
namespace {

using E = tweeny::easing;

// EnumNames hands out a view of this table; it has static storage, so the view stays valid for the
// whole program.
constexpr EnumName<Ease> kNames[] = {
    {Ease::Linear, "Linear"},
    {Ease::InSine, "InSine"}, {Ease::OutSine, "OutSine"}, {Ease::InOutSine, "InOutSine"},
    {Ease::InQuad, "InQuad"}, {Ease::OutQuad, "OutQuad"}, {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"}, {Ease::OutCubic, "OutCubic"}, {Ease::InOutCubic, "InOutCubic"},
    {Ease::InQuart, "InQuart"}, {Ease::OutQuart, "OutQuart"}, {Ease::InOutQuart, "InOutQuart"},
    {Ease::InQuint, "InQuint"}, {Ease::OutQuint, "OutQuint"}, {Ease::InOutQuint, "InOutQuint"},
    {Ease::InExpo, "InExpo"}, {Ease::OutExpo, "OutExpo"}, {Ease::InOutExpo, "InOutExpo"},
    {Ease::InCirc, "InCirc"}, {Ease::OutCirc, "OutCirc"}, {Ease::InOutCirc, "InOutCirc"},
    {Ease::InElastic, "InElastic"}, {Ease::OutElastic, "OutElastic"}, {Ease::InOutElastic, "InOutElastic"},
    {Ease::InBack, "InBack"}, {Ease::OutBack, "OutBack"}, {Ease::InOutBack, "InOutBack"},
    {Ease::InBounce, "InBounce"}, {Ease::OutBounce, "OutBounce"}, {Ease::InOutBounce, "InOutBounce"},
};
// Inserting an ease before InOutBounce moves that value from 30 to 31 and stops the build until
// kEaseCount and the table are brought up to date.
static_assert(std::size(kNames) == kEaseCount && static_cast<int>(Ease::InOutBounce) + 1 == kEaseCount);

}  // namespace

float Evaluate(Ease ease, float t) {
  // Pinning both ends makes every tween land exactly on its end value, and covers the ends
  // where tweeny's expo and elastic formulas are a hair off 0 and 1.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;

  // tweeny's functions interpolate run(position, start, end); over [0, 1] that is the ease.
  constexpr float a = 0.0f;
  // Both bounds are floats because run takes its result type from them. With 0 and 1 the
  // interpolation returns bare progress: InQuad at 0.5 gives 0.25 and OutQuad gives 0.75.
  constexpr float b = 1.0f;
  // There is no default label, so compilers that check enum switches can warn when an ease has no
  // case.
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
    // Results pass through unclamped: OutBack at 0.5 is already about 1.088, so code that uses the
    // progress must tolerate values outside 0 to 1.
    case Ease::InBack: return E::backInEasing::run(t, a, b);
    case Ease::OutBack: return E::backOutEasing::run(t, a, b);
    case Ease::InOutBack: return E::backInOutEasing::run(t, a, b);
    case Ease::InBounce: return E::bounceInEasing::run(t, a, b);
    case Ease::OutBounce: return E::bounceOutEasing::run(t, a, b);
    case Ease::InOutBounce: return E::bounceInOutEasing::run(t, a, b);
  }
  return t;  // a value outside the enum: behave as Linear
}

// The argument's value is ignored; its type picks this overload among those for other enums.
std::span<const EnumName<Ease>> EnumNames(Ease) { return kNames; }

// The fallback is a string literal, so the returned view never dangles. "Unknown" is not in the
// table, so it does not convert back to an ease.
std::string_view ToName(Ease ease) { return FindEnumName(ease).value_or("Unknown"); }

std::optional<Ease> EaseFromName(std::string_view name) { return FindEnumValue<Ease>(name); }

}  // namespace engine
