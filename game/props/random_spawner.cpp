/*
 * Turns frame time into falling props: Update feeds two independent timers, and both end in Spawn,
 * directly or through Burst. Start has to run first, because it fixes the spawn region and the
 * steady interval that the later calls read. Spawn draws template, x, y, z and scale in that
 * order, so reordering the draws changes what a given random sequence produces.
 */
#include "game/props/random_spawner.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/content/template.h"
#include "engine/content/type_builder.h"
#include "engine/core/engine.h"
#include "engine/core/error.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "game/props/prop.h"

namespace game {

void RandomSpawner::Describe(engine::TypeBuilder<RandomSpawner>& type) {
  type.Field("_propTemplates", &RandomSpawner::_propTemplates)
      .Field("_boxVolume", &RandomSpawner::_boxVolume)
      .Field("Rate", &RandomSpawner::Rate)
      .Field("Bursts", &RandomSpawner::Bursts)
      .Field("BurstInterval", &RandomSpawner::BurstInterval)
      .Field("Active", &RandomSpawner::Active)
      .Method("Burst", &RandomSpawner::Burst);
}

// ---- Lifecycle -----------------------------------------------------------------------------

void RandomSpawner::Start() {
  if (!_boxVolume) throw engine::ScriptError(DisplayName() + " has no box to spawn in (_boxVolume)");
  _bounds = _boxVolume->Bounds();
  // Rate 0 gives an infinite interval: bursts only.
  rateInterval = 1.0f / static_cast<float>(Rate);
}

void RandomSpawner::Update() {
  if (!Active) return;
  const float dt = engine().time().DeltaTime();
  burstDuration += dt;
  if (burstDuration >= static_cast<float>(BurstInterval)) {
    burstDuration = 0.0f;
    Burst(Bursts);
  }
  rateDuration += dt;
  if (rateDuration >= rateInterval) {
    // The excess is dropped, so at most one steady prop comes per frame: Rate 50 (0.02 s) at 60
    // frames per second spawns every second frame, 30 a second.
    rateDuration = 0.0f;
    Spawn();
  }
}

// ---- Operations ----------------------------------------------------------------------------

void RandomSpawner::Burst(int32_t count) {
  for (int32_t i = 0; i < count; ++i) Spawn();
}

glm::vec3 RandomSpawner::SelectPosition() {
  engine::Random& random = engine().random();
  const glm::vec3 lo = _bounds.Min();
  const glm::vec3 hi = _bounds.Max();
  const float x = random.Range(lo.x, hi.x);
  const float y = random.Range(lo.y, hi.y);
  const float z = random.Range(lo.z, hi.z);
  return {x, y, z};
}

engine::SceneObject& RandomSpawner::Spawn() {
  if (_propTemplates.empty()) throw engine::ScriptError(DisplayName() + " has no prop templates to spawn");
  // The upper bound must be exclusive, since size() is not a valid index.
  const auto index = static_cast<size_t>(engine().random().Range(0, static_cast<int>(_propTemplates.size())));
  const std::shared_ptr<const engine::Template>& chosen = _propTemplates[index];
  if (!chosen) throw engine::ScriptError(DisplayName() + " has an empty entry in _propTemplates");
  const glm::vec3 position = SelectPosition();
  engine::SceneObject& copy = engine().Instantiate(chosen->Root(), position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  const float scale = engine().random().Range(kMinScale, kMaxScale);
  // Scaled before Init, which records the collider's world bounds.
  copy.transform().SetLocalScale(glm::vec3(scale));
  for (Prop* prop : copy.GetComponentsInChildren<Prop>()) {
    prop->Init();
    prop->ForceActivate();
  }
  return copy;
}

}  // namespace game
