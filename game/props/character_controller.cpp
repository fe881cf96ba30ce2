/*
 * Switches a person between animation and ragdoll physics, and moves it while it runs. Start
 * records the jointed bones' poses and leaves the ragdoll kinematic; StartRunning launches
 * RunRoutine and keeps its handle, so that ToggleRagdoll can stop it. DestroyRagdoll depends on
 * the poses from Start, so it must come after it. The ragdoll's parts are looked up under its root
 * on each call rather than cached, because DestroyRagdoll removes some of them.
 */
#include "game/props/character_controller.h"

#include "engine/content/type_builder.h"
#include "engine/core/engine.h"
#include "engine/core/error.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/animation_controller.h"
#include "game/core/configs.h"
#include "game/core/game_manager.h"

namespace game {

void CharacterController::Describe(engine::TypeBuilder<CharacterController>& type) {
  type.Field("_ragdollParent", &CharacterController::_ragdollParent)
      .Field("_animator", &CharacterController::_animator);
}

engine::Transform& CharacterController::RagdollParent() const {
  if (!_ragdollParent) throw engine::ScriptError(DisplayName() + " has no ragdoll root (_ragdollParent)");
  return *_ragdollParent;
}

engine::AnimationController& CharacterController::Animator() const {
  if (!_animator) throw engine::ScriptError(DisplayName() + " has no animator (_animator)");
  return *_animator;
}

// ---- Lifecycle -----------------------------------------------------------------------------

void CharacterController::Start() {
  // Emptied first, so running Start again replaces the poses instead of adding a second set.
  _standingPose->clear();
  for (engine::CharacterJoint* joint : RagdollParent().object().GetComponentsInChildren<engine::CharacterJoint>()) {
    const engine::Transform& bone = joint->transform();
    _standingPose->push_back({&bone, bone.LocalPosition(), bone.LocalRotation()});
  }
  ToggleRagdoll(false, false);
  // The volume overlaps its own bones from the start: a pair each that would sit in the
  // physics world's pair cache, with a manifold, for as long as the person stands.
  IgnoreOwnVolume();
}

// ---- Operations ----------------------------------------------------------------------------

void CharacterController::ToggleRagdoll(bool toggle, bool gravity) {
  if (toggle) IgnoreOwnVolume();
  // The animator and the physics would both write the bones, so exactly one drives them: the
  // animator is on when the bodies are kinematic and off when they are not.
  Animator().SetEnabled(!toggle);
  if (*_runningRoutine) {
    StopRoutine(*_runningRoutine);
    *_runningRoutine = {};
  }
  for (engine::Rigidbody* body : RagdollParent().object().GetComponentsInChildren<engine::Rigidbody>()) {
    body->SetIsKinematic(!toggle);
    body->SetUseGravity(gravity);
    body->SetDrag(kRagdollDrag);
  }
}

void CharacterController::DestroyRagdoll() {
  for (engine::CharacterJoint* joint : RagdollParent().object().GetComponentsInChildren<engine::CharacterJoint>()) {
    // Fetched through the joint while the joint still exists; a bone without a body yields null
    // and loses just its joint.
    engine::Rigidbody* body = joint->GetComponent<engine::Rigidbody>();
    engine::Transform& bone = joint->transform();
    for (const StandingPose& pose : *_standingPose) {
      // Matched by address. A bone that was not jointed at Start has no entry and keeps its
      // present pose.
      if (pose.bone != &bone) continue;
      bone.SetLocalPosition(pose.position);
      bone.SetLocalRotation(pose.rotation);
    }
    engine().Destroy(*joint);
    if (body != nullptr) engine().Destroy(*body);
  }
}

void CharacterController::ResetRagdollPosition() {
  // Copied before the loop, because the root may carry a body and be moved itself. With the root
  // at (0, 3, 1) it ends at zero, and later bodies still shift by the full (0, 3, 1).
  const glm::vec3 offset = RagdollParent().LocalPosition();
  for (engine::Rigidbody* body : RagdollParent().object().GetComponentsInChildren<engine::Rigidbody>()) {
    engine::Transform& bone = body->transform();
    bone.SetLocalPosition(bone.LocalPosition() - offset);
  }
}

void CharacterController::DisableCollisionWith(engine::Collider& other) {
  auto* physics = engine().GetSystem<engine::PhysicsWorld>();
  if (physics == nullptr) throw engine::ScriptError("No physics world to ignore collisions in");
  for (engine::Collider* collider : RagdollParent().object().GetComponentsInChildren<engine::Collider>()) {
    // The person's own collider may itself be found under the ragdoll root, and a collider is not
    // paired with itself.
    if (collider != &other) physics->IgnoreCollision(other, *collider);
  }
}

void CharacterController::IgnoreOwnVolume() {
  // Start, the ragdoll switch and the run all come through here; the flag makes the pairs be set
  // up once.
  if (_ownVolumeIgnored) return;
  _ownVolumeIgnored = true;
  if (engine::Collider* own = GetComponent<engine::Collider>()) DisableCollisionWith(*own);
}

void CharacterController::StartRunning() {
  IgnoreOwnVolume();
  Animator().SetTrigger(kScareTrigger);
  *_runningRoutine = StartRoutine(RunRoutine());
}

// ---- Routines ------------------------------------------------------------------------------

engine::Routine CharacterController::RunRoutine() {
  co_await engine::WaitSeconds(static_cast<double>(GameManager::Config().PeopleRunDelay));
  _run = true;
  for (;;) {
    // Tested before the step, so after StopRunning the person does not move again.
    if (!_run) break;
    // Straight ahead, whichever way the person faces now; the transform, not a body, moves.
    const glm::vec3 step = transform().Forward() * GameManager::Config().PeopleSpeed * engine().time().DeltaTime();
    // Scaling by the frame time keeps the speed independent of frame rate: at a PeopleSpeed of 4
    // and a frame of 0.02 s, a forward of length 1 gives a step of 0.08 units.
    transform().SetPosition(transform().Position() + step);
    co_await engine::NextFrame();
  }
}

}  // namespace game
