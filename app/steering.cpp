#include "app/steering.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace app {

namespace {

// A prop within the look-ahead, with the parts of its worth that do not depend on where the
// tornado is across the lane: taken once per choice rather than once per candidate.
struct AheadProp {
  float x;
  float weight;    // size class + 1
  float nearness;  // 1 straight ahead, less further on
};

std::vector<AheadProp> PropsAhead(const SteeringInput& input) {
  std::vector<AheadProp> ahead;
  ahead.reserve(input.props.size());
  for (const SteeringProp& prop : input.props) {
    const float distance = prop.z - input.z;
    if (distance < -0.5f || distance > input.propLookahead) continue;
    ahead.push_back({prop.x, static_cast<float>(prop.size + 1), 1.0f / (1.0f + std::max(distance, 0.0f) / 4.0f)});
  }
  return ahead;
}

// What the props ahead are worth to a tornado centred at x.
float PropScore(const SteeringInput& input, const std::vector<AheadProp>& props, float x) {
  const float span = input.rangeRadius + 0.5f;
  float score = 0.0f;
  for (const AheadProp& prop : props) {
    const float off = std::abs(prop.x - x);
    if (off >= span) continue;
    const float reach = 1.0f - off / span;
    score += prop.weight * reach * prop.nearness;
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
  const std::vector<AheadProp> props = PropsAhead(input);
  for (int i = 0; i < count; ++i) {
    const float x = -limit + static_cast<float>(i) * kStep;
    if (Blocked(input, x) || Crosses(input, x)) continue;
    const float score = PropScore(input, props, x) - 0.15f * std::abs(x - input.x);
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
    const float keptScore = PropScore(input, props, kept) - 0.15f * std::abs(kept - input.x);
    if (keptScore >= bestScore - 0.5f) return kept;
  }
  return best;
}

}  // namespace app
