#pragma once
// RandomSpawner: rains extra props onto a block while Active. Every frame it spawns one prop
// each time rateInterval (1 / Rate) has passed and Bursts props each time BurstInterval
// seconds have passed; both timers restart from zero, so a period stretches to whole frames.
// Each prop is a copy of a template chosen at random, placed at a random point of the box's
// world bounds at the scene root with a random uniform scale in [0.8, 1], and handed to
// physics (Init, ForceActivate). The copies belong to no level and outlive the spawner.
//
// Runs: Start (takes the box's bounds once); Update (the timers, only while Active).
// Touches: the scene (new root objects); the random source.
// Ends: nothing runs over time but Update.
// Faults: no _boxVolume at start, or no _propTemplates when a prop is due, raises a script
//   error naming the spawner. Rate 0 spawns nothing steadily; Bursts of 0 or less, nothing in
//   a burst.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/bounds.h"

namespace engine {
class BoxCollider;
class SceneObject;
class Template;
}  // namespace engine

namespace game {

class RandomSpawner : public engine::Component {
 public:
  static constexpr float kMinScale = 0.8f;
  static constexpr float kMaxScale = 1.0f;

  static void Describe(engine::TypeBuilder<RandomSpawner>& type);

  std::vector<std::shared_ptr<const engine::Template>> _propTemplates;
  engine::Ref<engine::BoxCollider> _boxVolume;
  int32_t Rate = 0;           // steady spawns per second
  int32_t Bursts = 0;         // props per burst
  int32_t BurstInterval = 0;  // seconds between bursts
  bool Active = false;

  // Spawns `count` props at once.
  void Burst(int32_t count);
  // A point of the box's bounds, each axis drawn uniformly, both ends included.
  glm::vec3 SelectPosition();
  // One prop: a random template's copy at SelectPosition(), scaled, falling.
  engine::SceneObject& Spawn();

  void Start() override;
  void Update() override;

 private:
  engine::Bounds _bounds;
  float rateDuration = 0.0f;
  float burstDuration = 0.0f;
  float rateInterval = 0.0f;
};

}  // namespace game
