#pragma once
// Configs: the game's tuning asset, authored in content (assets/Configs.json) and read-only for
// the game (with --watch the content may read a saved file anew into this same object). The
// game manager holds it and hands it out through GameManager::Config(); props and end blocks
// hold their own reference to the same asset.
//
// Stages run from 0 to SizeStageCount - 1; a stage-dependent value is Lerp(min, max, t) with
// t = stage / SizeStageCount, so the Max ends are approached but never reached.
// Distances are world units, times seconds, speeds world units per second.
//
// Faults: the asset is not validated beyond its field types. SizeStageCount must be at least 1
// (it divides and bounds the stage); PropCountForGrowth at 0 or below means no growth.

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/content/type_builder_fwd.h"
#include "engine/tween/animation_curve.h"
#include "engine/tween/ease.h"

namespace game {

class Configs {
 public:
  static void Describe(engine::TypeBuilder<Configs>& type);

  // Swirl of a caught prop.
  float FloatAcceleration = 0.0f;  // orbit speed gained per second
  float InwardsSpeed = 0.0f;       // pull toward the tornado's axis
  float UpwardsSpeed = 0.0f;       // upward tilt of the orbit below the tornado's top
  float TopLinearSpeed = 0.0f;     // orbit speed cap
  // Prop activation distance ahead of the player, by stage.
  float ActivationDistMin = 0.0f;
  float ActivationDistMax = 0.0f;
  // Uniform scale of the tornado body, by stage.
  float TornadoSizeMin = 1.0f;
  float TornadoSizeMax = 1.0f;
  // Forward speed of the player, by stage.
  float TornadoSpeedMin = 1.0f;
  float TornadoSpeedMax = 1.0f;
  int32_t SizeStageCount = 1;
  int32_t PropCountForGrowth = 1;  // at stage s growth needs PropCountForGrowth * (s + 1) props
  float PeopleSpeed = 0.0f;
  float PeopleRunDelay = 0.0f;
  float VehicleSpeed = 0.0f;
  float PropFloatDuration = 0.0f;    // seconds of swirl before the fade-out
  float PropFadeoutDuration = 0.0f;  // seconds of fade-out; then the prop counts as consumed
  engine::AnimationCurve PropFadeOutCurve;  // fade progress (0..1 of the duration) -> blend to zero
  glm::vec3 WallStackSize{1.0f, 1.0f, 1.0f};  // one end-wall block: width, height step, depth step
  int32_t WallStackCount = 0;                 // unused
  float WallStackFallInterval = 0.0f;
  float WallStackBounceDuration = 0.0f;
  glm::vec3 WallStackPunchStrength{0.0f, 0.0f, 0.0f};
  engine::Ease WallStackFallEaseMethod = engine::Ease::Linear;
  float MultiplierIncrease = 0.0f;  // wall block j carries 1 + MultiplierIncrease * j
  float StarSpawnInterval = 0.0f;
  float StarTravelTime = 0.0f;
  engine::AnimationCurve StarTravelYOffset;  // flight progress -> arc height (times the magnitude)
  float StarTravelYMagnitude = 0.0f;
  float StarNumFlips = 0.0f;  // unused
  bool HoleInstaKill = false;  // a hole ends the run at once instead of costing a stage
};

// Lerp(a, b, f) = a + (b - a) * f with f clamped to [0, 1].
float Lerp(float a, float b, float f);
// The stage fraction t = stage / SizeStageCount.
float StageFraction(const Configs& config, int32_t stage);

}  // namespace game
