#pragma once
// People: a person on the track, a prop with a ragdoll. It stands animated until the level
// activates it, then scares and runs ahead (CharacterController). A hit by a prop knocks it
// over as a ragdoll with gravity, pushed along the hitting prop's forward; the tornado takes it
// as a ragdoll without gravity, whose root bone is the body the suck-in moves. When it fades
// into the tornado its limbs lose their joints and bodies, so it is spat out and lands as one
// body.
//
// Runs: nothing of its own; the run belongs to its CharacterController, the suck-in and the
//   fade-out to Prop.
// Touches: its CharacterController (ragdoll, run); the ragdoll root's body (force, position).
// Ends: as Prop.
// Faults: a person without _charController, or whose ragdoll root has no body, raises a
//   script error naming it when it is hit, taken or spat.

#include <glm/vec3.hpp>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/ref.h"
#include "game/props/prop.h"

namespace game {

class CharacterController;

class People : public Prop {
 public:
  // The push a hitting prop gives the ragdoll root for one physics step (newtons per unit of
  // the prop's forward).
  static constexpr float kHitForce = 10.0f;
  // Bones whose colliders a spat person leaves off on the wall (the forearms and shins), with
  // the root bone's own.
  static constexpr const char* kWallLimbPrefix = "Lower";

  static void Describe(engine::TypeBuilder<People>& type);

  CharacterController& Controller() const;

  // Only a Hole counts: the ragdoll stops touching the ground piece under it.
  void hitObstacle(CollectableObject* obj) override;
  // Ragdoll on without gravity, then Prop's rule.
  void SetParent(Tornado& tornado) override;
  // Scare, then run.
  void Activate() override;
  // Prop's rule, then the ragdoll root back to the person's origin; the person's trigger
  // volume, its root bone's collider and its kWallLimbPrefix bones' stay off on the wall.
  void PrepareForSpit() override;
  // The limbs' joints and bodies go.
  void PreFadeOut() override;
  // Stops the run and knocks the person over with gravity along `other`'s forward.
  void AfterCollision(const engine::Collision& col, Prop& other) override;
  // Moves the ragdoll root; the limbs follow through their joints.
  void ApplyTranslation(const glm::vec3& t) override;
  // The ragdoll root's body.
  engine::Rigidbody* GetRigidbody() override;
  bool IsPeople() const override { return true; }

 private:
  engine::Ref<CharacterController> _charController;
  engine::Ref<engine::Rigidbody> _ragdollBody;  // stored when taken
};

}  // namespace game
