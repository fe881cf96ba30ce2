#pragma once
// AnimationController: a small state machine of procedural motions for a character's visual
// child. Named triggers set by game code ("Scare") move it from state to state; each state
// bobs, shakes and leans the target transform around the pose it had when the controller
// woke. Moving the visual child, not the object itself, leaves the object free for gameplay to
// move (a person runs by moving its own transform).
//
//   animator.SetTrigger("Scare");   // Idle -> Scared; after 0.6 s Scared -> Running
//   animator.SetEnabled(false);     // ragdoll: the controller stops moving the target
//
// A trigger stays set until a transition from the current state takes it (at the controller's
// next Update) or ResetTrigger clears it; a trigger no transition names stays set. A state
// with a duration moves on to its `next` state when it has run that long. Switching states
// fades the old motion into the new one over 0.15 s. The motion is an offset on the target's
// local pose: each frame the last offset is taken off and the new one put on, so whatever else
// moves the target is kept. A state without bob or shake holds one pose: once it is on, the
// target is not touched again until the state (or that state's lean) changes. A disabled controller (or one on an inactive object) leaves the
// target where it last put it.
//
// Without a "target" the controller moves the object's first child; with no child it moves
// nothing and says so once. The default states (Idle, Scared, Running) and transition
// (Scare): docs/content-reference.md. bob: height of the up-and-down motion (world units of
// the parent), bobFrequency: bobs per second; shake: sideways swing, shakeFrequency: swings per
// second; lean: degrees of forward tilt (about the target's X axis; negative leans back).

#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

struct AnimationState {
  static void Describe(TypeBuilder<AnimationState>& type);
  std::string name;
  float bob = 0.0f;
  float bobFrequency = 1.0f;
  float shake = 0.0f;
  float shakeFrequency = 10.0f;
  float lean = 0.0f;
  float duration = 0.0f;  // 0: stays until a trigger moves it on
  std::string next;       // the state after `duration`
};

struct AnimationTransition {
  static void Describe(TypeBuilder<AnimationTransition>& type);
  std::string trigger;
  std::string from;  // empty: from any state
  std::string to;
};

class AnimationController : public Component {
 public:
  static constexpr float kStateFadeSeconds = 0.15f;

  static void Describe(TypeBuilder<AnimationController>& type);

  AnimationController();

  void SetTrigger(std::string_view trigger);
  void ResetTrigger(std::string_view trigger);
  bool IsTriggerSet(std::string_view trigger) const;
  // The current state's name.
  const std::string& CurrentState() const { return current_; }
  // Seconds of game time in the current state.
  float StateTime() const { return stateTime_; }
  // Jumps to a state at once (no fade); false (and nothing changes) when there is none so named.
  bool Play(std::string_view state);

  Ref<Transform> target;
  std::string defaultState = "Idle";
  std::vector<AnimationState> states;
  std::vector<AnimationTransition> transitions;

  void Awake() override;
  void Update() override;

 private:
  struct Offset {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };

  const AnimationState* FindState(std::string_view name) const;
  void Enter(const std::string& state, bool fade);
  void Apply(const Offset& offset);
  Offset MotionOf(const AnimationState* state, float time) const;

  std::string current_;
  float stateTime_ = 0.0f;
  std::vector<std::string> triggers_;
  Offset fadeFrom_;          // the motion when the state last changed
  float fadeLeft_ = 0.0f;    // seconds of fade still to go
  Offset applied_;           // the offset last put on the target
  // A state without bob or shake holds one pose: once applied_ holds it (no fade left), Update
  // has nothing to change until the state changes. The state and its lean when that was so.
  const AnimationState* heldState_ = nullptr;
  float heldLean_ = 0.0f;
  bool warnedNoTarget_ = false;
  std::vector<std::string> missingStates_;  // named by a transition or `next`, told once each
};

}  // namespace engine
