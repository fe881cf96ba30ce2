/*
 * Moves a target transform by small procedural offsets chosen by a state machine. Each Update
 * takes at most one triggered transition, advances the state clock, follows an expired state to
 * its successor, then computes an offset, blends it with the old one during a fade and applies it.
 * The last applied offset is shared state: it is subtracted before the next one goes on, and it is
 * the starting pose of every fade. State changes go through Enter, which resets the clock and the
 * held pose together.
 */
#include "engine/render/animation_controller.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/content/type_builder.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"

namespace engine {

namespace {
constexpr float kTwoPi = 6.28318530718f;
// Degrees of roll per unit of sideways shake: a shaking figure rocks as it swings.
constexpr float kShakeRollDegrees = 120.0f;
}  // namespace

void AnimationState::Describe(TypeBuilder<AnimationState>& type) {
  type.Field("name", &AnimationState::name)
      .Field("bob", &AnimationState::bob)
      .Field("bobFrequency", &AnimationState::bobFrequency)
      .Field("shake", &AnimationState::shake)
      .Field("shakeFrequency", &AnimationState::shakeFrequency)
      .Field("lean", &AnimationState::lean)
      .Field("duration", &AnimationState::duration)
      .Field("next", &AnimationState::next);
}

void AnimationTransition::Describe(TypeBuilder<AnimationTransition>& type) {
  type.Field("trigger", &AnimationTransition::trigger)
      .Field("from", &AnimationTransition::from)
      .Field("to", &AnimationTransition::to);
}

void AnimationController::Describe(TypeBuilder<AnimationController>& type) {
  type.Field("target", &AnimationController::target)
      .Field("defaultState", &AnimationController::defaultState)
      .Field("states", &AnimationController::states)
      .Field("transitions", &AnimationController::transitions);
}

// Scared runs 0.6 s and hands over to Running, whose duration of 0 keeps it there. The Scare
// transition has an empty `from`, so it also fires from Running or from Scared itself, restarting
// the 0.6 s.
AnimationController::AnimationController() {
  AnimationState idle;
  idle.name = "Idle";
  idle.bob = 0.03f;
  idle.bobFrequency = 1.2f;
  AnimationState scared;
  scared.name = "Scared";
  scared.bob = 0.08f;
  scared.bobFrequency = 5.0f;
  scared.shake = 0.06f;
  scared.shakeFrequency = 14.0f;
  scared.lean = -12.0f;
  scared.duration = 0.6f;
  scared.next = "Running";
  AnimationState running;
  running.name = "Running";
  running.bob = 0.12f;
  running.bobFrequency = 3.2f;
  running.lean = 16.0f;
  states = {idle, scared, running};
  transitions = {AnimationTransition{"Scare", "", "Scared"}};
}

// Setting a trigger again before it is taken has no further effect: two calls cause one
// transition, not two.
void AnimationController::SetTrigger(std::string_view trigger) {
  if (!IsTriggerSet(trigger)) triggers_.emplace_back(trigger);
}

void AnimationController::ResetTrigger(std::string_view trigger) {
  std::erase_if(triggers_, [&](const std::string& t) { return t == trigger; });
}

bool AnimationController::IsTriggerSet(std::string_view trigger) const {
  return std::find(triggers_.begin(), triggers_.end(), trigger) != triggers_.end();
}

bool AnimationController::Play(std::string_view state) {
  if (FindState(state) == nullptr) return false;
  Enter(std::string(state), false);
  return true;
}

// With duplicate names the first state wins. The pointer refers into `states`, so it does not
// survive a change to that vector.
const AnimationState* AnimationController::FindState(std::string_view name) const {
  for (const AnimationState& s : states) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

// An unknown name leaves the current state and its clock running. An expired state with a bad
// `next` therefore comes back here every frame, which is why missing names are remembered.
void AnimationController::Enter(const std::string& state, bool fade) {
  if (FindState(state) == nullptr) {
    if (std::find(missingStates_.begin(), missingStates_.end(), state) == missingStates_.end()) {
      log::Warning(Format("[RENDER] AnimationController on {0}: there is no state \"{1}\"", object(), state), this);
      missingStates_.push_back(state);
    }
    return;
  }
  // Starting from the offset now on the target, rather than the old state's full motion, keeps the
  // pose continuous when a fade is itself interrupted.
  fadeFrom_ = applied_;
  fadeLeft_ = fade ? kStateFadeSeconds : 0.0f;
  // Without this, entering the held state again would skip the pose update.
  heldState_ = nullptr;
  current_ = state;
  stateTime_ = 0.0f;
}

void AnimationController::Awake() {
  if (!target && transform().ChildCount() > 0) target = Ref<Transform>(&transform().GetChild(0));
  // A state chosen by Play before Awake is kept. An unknown default falls back to the first state;
  // with no states the name stays empty and the motion is zero.
  if (current_.empty()) {
    if (FindState(defaultState) != nullptr) {
      current_ = defaultState;
    } else if (!states.empty()) {
      current_ = states.front().name;
    }
  }
}

AnimationController::Offset AnimationController::MotionOf(const AnimationState* state, float time) const {
  Offset offset;
  if (state == nullptr) return offset;
  const float bobPhase = kTwoPi * state->bobFrequency * time;
  const float shakeWave = std::sin(kTwoPi * state->shakeFrequency * time);
  // The cosine form starts at 0 and rises to the full bob, so a positive bob never dips below the
  // base pose. With bob 0.12 and 3.2 bobs per second, the height is 0 at time 0 and 0.12 after
  // about 0.156 s.
  offset.position = {state->shake * shakeWave, state->bob * (0.5f - 0.5f * std::cos(bobPhase)), 0.0f};
  // Roll follows the same wave as the sideways swing with opposite sign: shake 0.06 rolls up to
  // 7.2 degrees.
  offset.rotation = glm::angleAxis(glm::radians(state->lean), glm::vec3(1, 0, 0)) *
                    glm::angleAxis(glm::radians(-kShakeRollDegrees * state->shake * shakeWave), glm::vec3(0, 0, 1));
  return offset;
}

void AnimationController::Apply(const Offset& offset) {
  // A still pose leaves the target untouched, so that bodies under it can sleep (rounding in
  // the motion's sines must not count as a move).
  if (glm::length(offset.position - applied_.position) < 1e-6f &&
      std::abs(glm::dot(offset.rotation, applied_.rotation)) > 1.0f - 1e-6f) {
    // applied_ keeps its old value here, so tiny differences add up across frames until they pass
    // the threshold. The absolute dot product treats q and -q as the same rotation.
    return;
  }
  Transform& t = *target;
  // Recovers the pose without our offset, including moves made by others: at local y 1.05 with
  // 0.05 applied the base is 1.00, and a new offset of 0.08 gives 1.08.
  const glm::vec3 basePosition = t.LocalPosition() - applied_.position;
  // The offset was multiplied on the right, so its inverse must be too.
  const glm::quat baseRotation = t.LocalRotation() * glm::inverse(applied_.rotation);
  t.SetLocalPosition(basePosition + offset.position);
  t.SetLocalRotation(glm::normalize(baseRotation * offset.rotation));
  applied_ = offset;
}

void AnimationController::Update() {
  const float dt = engine().time().DeltaTime();
  // One transition per frame: the first one, in content order, that the current state and a
  // set trigger allow.
  for (const AnimationTransition& transition : transitions) {
    // The trigger is consumed even if the destination turns out not to exist. Other set triggers
    // wait for later frames.
    if ((transition.from.empty() || transition.from == current_) && IsTriggerSet(transition.trigger)) {
      ResetTrigger(transition.trigger);
      Enter(transition.to, true);
      break;
    }
  }
  stateTime_ += dt;
  const AnimationState* state = FindState(current_);
  // Time past the duration is dropped, since Enter restarts the clock at 0.
  if (state != nullptr && state->duration > 0.0f && stateTime_ >= state->duration && !state->next.empty()) {
    Enter(state->next, true);
    state = FindState(current_);
  }

  // Checked after the state logic, so states and triggers advance even with nothing to move.
  if (!target) {
    if (!warnedNoTarget_) {
      log::Warning(Format("[RENDER] AnimationController on {0} has no target and its object no child: nothing moves", object()),
                   this);
      warnedNoTarget_ = true;
    }
    return;
  }
  // A still state's pose is already on: its motion would be the same offset again (up to the
  // sign of a zero), which Apply leaves alone.
  if (state != nullptr && state == heldState_ && state->bob == 0.0f && state->shake == 0.0f &&
      state->lean == heldLean_) {
    return;
  }
  Offset offset = MotionOf(state, stateTime_);
  // Read before the fade is reduced, so the frame that finishes a fade is not held yet; the next
  // one applies the plain pose and holds it. The finite checks matter because zero amplitude times
  // the sine of an infinite phase is NaN, not 0.
  const bool still = state != nullptr && fadeLeft_ <= 0.0f && state->bob == 0.0f && state->shake == 0.0f &&
                     std::isfinite(state->bobFrequency) && std::isfinite(state->shakeFrequency) &&
                     std::isfinite(stateTime_);
  if (fadeLeft_ > 0.0f) {
    fadeLeft_ = std::max(fadeLeft_ - dt, 0.0f);
    const float f = 1.0f - fadeLeft_ / kStateFadeSeconds;
    // Smoothstep eases both ends of the fade. With 0.15 s left and a 0.05 s frame, 0.10 s remains,
    // f is 1/3 and w about 0.26.
    const float w = f * f * (3.0f - 2.0f * f);
    offset.position = glm::mix(fadeFrom_.position, offset.position, w);
    offset.rotation = glm::slerp(fadeFrom_.rotation, offset.rotation, w);
  }
  Apply(offset);
  if (still) {
    heldState_ = state;
    heldLean_ = state->lean;
  }
}

}  // namespace engine
