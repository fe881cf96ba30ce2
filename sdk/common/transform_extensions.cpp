/*
 * Turns one curve value into a uniform scale: a curve that yields 0.5 at f sets (0.5, 0.5, 0.5).
 */
#include "sdk/common/transform_extensions.h"

#include <glm/vec3.hpp>

#include "engine/core/transform.h"
#include "engine/tween/animation_curve.h"

namespace tavo {

void TransformExtensions::ScaleWithCurve(engine::Transform& t, float f, const engine::AnimationCurve& curve) {
  const float v = curve.Evaluate(f);
  t.SetLocalScale(glm::vec3(v, v, v));
}

}  // namespace tavo
