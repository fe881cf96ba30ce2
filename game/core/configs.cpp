/*
 * Binds the tuning asset's fields to their content names and supplies the arithmetic for values
 * that depend on the size stage. StageFraction turns a stage into a fraction, and Lerp blends
 * between a Min and a Max field with it.
 */
#include "game/core/configs.h"

#include <algorithm>

#include "engine/content/type_builder.h"

namespace game {

void Configs::Describe(engine::TypeBuilder<Configs>& type) {
  // The text is the name content uses and the member pointer is where the value goes. Renaming a
  // C++ member therefore leaves content valid as long as its text stays the same.
  type.Field("FloatAcceleration", &Configs::FloatAcceleration)
      .Field("InwardsSpeed", &Configs::InwardsSpeed)
      .Field("UpwardsSpeed", &Configs::UpwardsSpeed)
      .Field("TopLinearSpeed", &Configs::TopLinearSpeed)
      .Field("ActivationDistMin", &Configs::ActivationDistMin)
      .Field("ActivationDistMax", &Configs::ActivationDistMax)
      .Field("TornadoSizeMin", &Configs::TornadoSizeMin)
      .Field("TornadoSizeMax", &Configs::TornadoSizeMax)
      .Field("TornadoSpeedMin", &Configs::TornadoSpeedMin)
      .Field("TornadoSpeedMax", &Configs::TornadoSpeedMax)
      .Field("SizeStageCount", &Configs::SizeStageCount)
      .Field("PropCountForGrowth", &Configs::PropCountForGrowth)
      .Field("PeopleSpeed", &Configs::PeopleSpeed)
      .Field("PeopleRunDelay", &Configs::PeopleRunDelay)
      .Field("VehicleSpeed", &Configs::VehicleSpeed)
      .Field("PropFloatDuration", &Configs::PropFloatDuration)
      .Field("PropFadeoutDuration", &Configs::PropFadeoutDuration)
      .Field("PropFadeOutCurve", &Configs::PropFadeOutCurve)
      .Field("WallStackSize", &Configs::WallStackSize)
      .Field("WallStackCount", &Configs::WallStackCount)
      .Field("WallStackFallInterval", &Configs::WallStackFallInterval)
      .Field("WallStackBounceDuration", &Configs::WallStackBounceDuration)
      .Field("WallStackPunchStrength", &Configs::WallStackPunchStrength)
      .Field("WallStackFallEaseMethod", &Configs::WallStackFallEaseMethod)
      .Field("MultiplierIncrease", &Configs::MultiplierIncrease)
      .Field("StarSpawnInterval", &Configs::StarSpawnInterval)
      .Field("StarTravelTime", &Configs::StarTravelTime)
      .Field("StarTravelYOffset", &Configs::StarTravelYOffset)
      .Field("StarTravelYMagnitude", &Configs::StarTravelYMagnitude)
      .Field("StarNumFlips", &Configs::StarNumFlips)
      .Field("HoleInstaKill", &Configs::HoleInstaKill);
}

// Clamping f keeps the result between a and b, whichever is larger: Lerp(2, 6, 0.25) is 3, and a
// factor of 1.5 gives 6 instead of 8.
float Lerp(float a, float b, float f) { return a + (b - a) * std::clamp(f, 0.0f, 1.0f); }

float StageFraction(const Configs& config, int32_t stage) {
  // Both operands are cast because integer division would give 0 for every stage below the count.
  // Stage 2 of 5 gives 0.4, so a Min of 1 and a Max of 3 blend to 1.8.
  return static_cast<float>(stage) / static_cast<float>(config.SizeStageCount);
}

}  // namespace game
