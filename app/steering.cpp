#include "app/steering.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// What the props ahead are worth to a tornado centred at x.
float PropScore(const SteeringInput& input, float x) {
  float score = 0.0f;
  for (const SteeringProp& prop : input.props) {
    const float ahead = prop.z - input.z;
    if (ahead < -0.5f || ahead > input.propLookahead) continue;
    const float off = std::abs(prop.x - x);
    if (off >= input.rangeRadius + 0.5f) continue;
    const float reach = 1.0f - off / (input.rangeRadius + 0.5f);
    const float nearness = 1.0f / (1.0f + std::max(ahead, 0.0f) / 4.0f);
    score += static_cast<float>(prop.size + 1) * reach * nearness;
  }
  return score;
}

}  // namespace

bool Steering::Blocked(const SteeringInput& input, float x) {
  for (const SteeringHole& hole : input.holes) {
    const float reach = hole.halfDepth + input.bodyRadius + kHoleMargin;
    const float ahead = hole.z - input.z;
    if (ahead < -reach || ahead > input.holeLookahead + reach) continue;
    if (std::abs(x - hole.x) < hole.halfWidth + input.bodyRadius + kHoleMargin) return true;
  }
  return false;
}

bool Steering::Crosses(const SteeringInput& input, float x) {
  for (const SteeringHole& hole : input.holes) {
    const float reach = hole.halfDepth + input.bodyRadius + kHoleMargin;
    const float ahead = hole.z - input.z;
    if (ahead < -reach || ahead > input.crossingDistance + reach) continue;
    // Going over to the hole's other side would take the tornado through it.
    if ((input.x - hole.x) * (x - hole.x) < 0.0f) return true;
  }
  return false;
}

float Steering::ChooseX(const SteeringInput& input) {
  const float limit = std::max(input.laneHalfWidth, 0.0f);
  const int count = static_cast<int>(std::floor(2.0f * limit / kStep)) + 1;
  float best = input.previousTarget;
  float bestScore = -1e9f;
  bool found = false;
  for (int i = 0; i < count; ++i) {
    const float x = -limit + static_cast<float>(i) * kStep;
    if (Blocked(input, x) || Crosses(input, x)) continue;
    const float score = PropScore(input, x) - 0.15f * std::abs(x - input.x);
    if (!found || score > bestScore) {
      best = x;
      bestScore = score;
      found = true;
    }
  }
  if (!found) return std::clamp(input.x, -limit, limit);  // nowhere is clear: hold the line
  // Keep the present target while it is clear and nearly as good.
  const float kept = std::clamp(input.previousTarget, -limit, limit);
  if (!Blocked(input, kept) && !Crosses(input, kept)) {
    const float keptScore = PropScore(input, kept) - 0.15f * std::abs(kept - input.x);
    if (keptScore >= bestScore - 0.5f) return kept;
  }
  return best;
}

}  // namespace app
