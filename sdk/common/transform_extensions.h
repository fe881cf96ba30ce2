#pragma once
// TransformExtensions: transform helpers shared across the SDK.

namespace engine {
class AnimationCurve;
class Transform;
}  // namespace engine

namespace tavo {

class TransformExtensions {
 public:
  // Sets the local scale of `t` to (v, v, v), v being `curve` evaluated at `f`.
  static void ScaleWithCurve(engine::Transform& t, float f, const engine::AnimationCurve& curve);
};

}  // namespace tavo
