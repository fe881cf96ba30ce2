#pragma once
// Eases: the 31 standard easing curves (Robert Penner's set, named as tween libraries name
// them). An ease maps normalized time t in [0, 1] to progress, 0 at t = 0 and 1 at t = 1;
// back and elastic eases leave [0, 1] in between (out-back overshoots 1, in-back dips below 0).

#include <optional>
#include <span>
#include <string_view>

#include "engine/content/enum_names.h"

namespace engine {

// The numeric values are stable indices 0..kEaseCount-1, in this order.
enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};

inline constexpr int kEaseCount = 31;
// The ease a tween uses when none is given.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Progress of `ease` at normalized time t. t is clamped to [0, 1]; the result is exactly 0 at
// t <= 0 and exactly 1 at t >= 1 (a NaN t counts as 0). Cheap and allocation-free: it runs once
// per tween per frame.
float Evaluate(Ease ease, float t);

// The eases' names as content writes them: "Linear", "OutQuad", "InOutBounce", ...
std::span<const EnumName<Ease>> EnumNames(Ease);
// The ease's name; "Unknown" for a value outside the enum.
std::string_view ToName(Ease ease);
// The ease with exactly that name (case-sensitive); nullopt for any other text.
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace engine
