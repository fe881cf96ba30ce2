#pragma once
// CharacterController: a person's animator and ragdoll. The person stands animated with its
// ragdoll kinematic; a scare plays the "Scare" trigger and, after PeopleRunDelay, runs the
// person straight ahead by moving its own transform. People switches the ragdoll on when the
// person is hit (with gravity) or taken (without), strips the limbs' joints and bodies when it
// fades into the tornado, and pulls the remaining root body back for the spit. The limbs go
// back to the pose they stood in when they lose their bodies, so the person the spit lands is
// one compact upright shape that comes to rest, never a crumpled swirl pose wedged in a pile.
//
// Runs: Start (animated, ragdoll kinematic; notes the jointed bones' standing pose); RunRoutine once per frame from StartRunning until
//   _run is cleared or ToggleRagdoll stops it.
// Touches: its own transform (the run); the animator's enabled flag and trigger; every
//   rigid body, collider and character joint under _ragdollParent; the physics world's
//   ignored pairs (DisableCollisionWith, and its own volume against its bones from Start).
// Ends: the run ends on StopRunning, on ToggleRagdoll, or with the object.
// Faults: a missing _ragdollParent or _animator, or tuning without a game manager, raises a
//   script error naming the person.

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/runtime_state.h"

namespace engine {
class AnimationController;
class Collider;
class Transform;
}  // namespace engine

namespace game {

class CharacterController : public engine::Component {
 public:
  static constexpr const char* kScareTrigger = "Scare";
  // Linear drag of every ragdoll body, animated or not.
  static constexpr float kRagdollDrag = 0.4f;

  static void Describe(engine::TypeBuilder<CharacterController>& type);

  engine::Transform& RagdollParent() const;
  bool IsRunning() const { return _run; }

  // Animation (toggle false: ragdoll kinematic, animator on) or ragdoll physics (toggle true);
  // every ragdoll body takes `gravity` and the ragdoll drag. Stops a recorded run routine.
  void ToggleRagdoll(bool toggle, bool gravity);
  // Destroys every joint under the ragdoll root and the body on its bone (at the end of the
  // frame); the root bone, which has no joint, keeps its body and the limbs become its colliders.
  // Each jointed bone first returns to the local pose it had at Start.
  void DestroyRagdoll();
  // Pulls every ragdoll body back by the root bone's local offset.
  void ResetRagdollPosition();
  // Every ragdoll collider stops touching `other`.
  void DisableCollisionWith(engine::Collider& other);
  // The "Scare" trigger, then the run routine.
  void StartRunning();
  // The run routine ends at its next frame.
  void StopRunning() { _run = false; }

  // Waits PeopleRunDelay, then moves the person along its forward at PeopleSpeed every frame.
  engine::Routine RunRoutine();

  void Start() override;

 private:
  engine::Ref<engine::Transform> _ragdollParent;
  engine::Ref<engine::AnimationController> _animator;
  bool _run = false;
  engine::RuntimeState<engine::RoutineHandle> _runningRoutine;
  // A jointed bone's local pose at Start; the transform is only compared, never followed.
  struct StandingPose {
    const engine::Transform* bone = nullptr;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  engine::RuntimeState<std::vector<StandingPose>> _standingPose;

  engine::AnimationController& Animator() const;
  // The person's own volume (the collider on this object) stops meeting its bones, once, when
  // they first move (a run or the ragdoll): nothing reads those reports, and moving bones
  // would test the pairs every step.
  void IgnoreOwnVolume();
  bool _ownVolumeIgnored = false;
};

}  // namespace game
