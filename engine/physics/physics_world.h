#pragma once
// PhysicsWorld: the engine system that runs rigid-body physics on Bullet, one world per engine.
//
//   auto& physics = engine.AddSystem<PhysicsWorld>(settings);   // before any scene is loaded
//
// Each physics step of the frame loop (OnPhysicsStep, after the FixedUpdate calls):
//   1. structural changes since the last step take effect: bodies, colliders and joints enabled
//      since then enter the world, layer changes re-filter their pairs;
//   2. transforms moved by game code or tweens are read: static colliders and kinematic bodies
//      move there, dynamic bodies are teleported; MovePosition/MoveRotation targets apply;
//   3. Bullet simulates 0.02 s (drag applied first, as v /= 1 + drag * dt);
//   4. awake dynamic bodies write their poses to their transforms, parents before children;
//   5. trigger-enter and contact-began reports are found and delivered, in pair order, to the
//      enabled components of each collider's object and, where different, of its body's object.
//      Before each delivery both colliders are checked again: a report whose collider was
//      disabled, deactivated or destroyed by an earlier report is dropped; the others go on.
//
// Pair rules: a pair is considered only when the layer matrix allows it in both directions and
// one side has a body (static against static never pairs). Each collider is on its own
// object's layer, also one that rides on a parent's body; IgnoreCollision ignores exactly the
// two colliders named, never the rest of their bodies. A trigger pair reports an enter when
// the shapes first overlap and stays "inside" until they separate; a solid pair needs a dynamic
// body on one side (kinematic and static solids pass through each other silently) and reports
// a begin once per touch. Two solids without a dynamic side are not even paired by the
// broadphase, so resting props cost nothing per neighbour; a body turned dynamic pairs with
// its neighbours in that same step. Reports lag dynamic motion by one step; a body that crosses
// a trigger thinner than (speed * 0.02 s) in one step may pass it unseen (solids sweep fast
// bodies, so walls hold them). Only components that override OnTriggerEnter/OnCollisionEnter
// when a pair begins hear of it.
//
// Sleep: dynamic bodies sleep after resting PhysicsSettings::sleepDelay (2 s unless the project
// sets it; Rigidbody::SetSleepThreshold says how still is resting; the bones of a ragdoll may
// tremble in place, see touch_islands.h). Kinematic bodies
// and static colliders are awake only while they move and for one step after, so that resting
// ones neither wake their neighbours nor cost a thing; moving one wakes it.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/engine.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/raycast_hit.h"

class btDiscreteDynamicsWorld;

namespace engine {

class CharacterJoint;
class Collider;
class Rigidbody;

// Counters for tests and diagnostics.
struct PhysicsStats {
  int bodies = 0;           // Rigidbody components registered
  int colliders = 0;        // colliders registered
  int worldObjects = 0;     // Bullet objects in the world
  int joints = 0;           // joints acting in the world
  int awakeBodies = 0;      // dynamic bodies in the world that are not asleep
  int broadphasePairs = 0;  // pairs of objects whose boxes overlap, kept by Bullet's broadphase
  int64_t objectsAdded = 0; // Bullet objects ever added to the world
  int64_t steps = 0;
};

class PhysicsWorld final : public EngineSystem {
 public:
  explicit PhysicsWorld(PhysicsSettings settings = {});
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  const PhysicsSettings& Settings() const;
  glm::vec3 Gravity() const;
  // Applies to every body with its gravity flag set; wakes them.
  void SetGravity(const glm::vec3& gravity);

  // Layers.
  int NameToLayer(std::string_view name) const;
  std::string LayerToName(int layer) const;
  // The mask of the named layers; unknown names are skipped with a warning.
  uint32_t GetMask(std::initializer_list<std::string_view> names) const;
  bool GetIgnoreLayerCollision(int a, int b) const;
  // Changes the matrix at run time; existing pairs are re-filtered at the next step.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);

  // Ignores all contacts (and trigger overlaps) between the two colliders, on top of the layer
  // matrix, until undone or until either collider is disabled. Other colliders of the same
  // bodies still touch. A pair already touching separates
  // at the next step; undoing it lets them touch again at once. Both must be enabled.
  void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
  bool GetIgnoreCollision(const Collider& a, const Collider& b) const;

  // The closest solid collider on a layer of `layerMask` that the ray meets within maxDistance
  // (capped at 10 km); triggers are not hit. False, with `hit` untouched, when nothing is hit.
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask,
               RaycastHit& hit);

  PhysicsStats Stats() const;
  // The Bullet world, for benchmarks that step a copy of the same bodies on Bullet alone; null
  // after shutdown. Read it between steps; never change it.
  const btDiscreteDynamicsWorld* BulletWorld() const;

  // EngineSystem
  void OnPhysicsStep() override;
  void OnShutdown() override;
  void OnScenesUnloading() override;
  void OnScenesUnloaded() override;

  struct Impl;

 private:
  friend class Rigidbody;
  friend class Collider;
  friend class CharacterJoint;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
