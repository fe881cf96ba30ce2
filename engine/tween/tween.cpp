/*
 * Turns handle calls and free start functions into operations on a TweenSystem, which holds all
 * tween state. A start function finds the system, passes it a kind, a target value and shape
 * parameters, and returns a handle made of system, slot and generation. Each later call on that
 * handle looks the slot up again through the generation, so a handle to an ended tween does
 * nothing even after its slot is reused.
 */
#include "engine/tween/tween.h"

#include <cmath>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_system.h"

namespace engine {

// ---- The handle --------------------------------------------------------------------------

Tween& Tween::SetDelay(float seconds) {
  if (system_ == nullptr) return *this;
  auto* hot = system_->Live(slot_, generation_);
  // The delay is frozen once the tween has started, because Advance subtracts it from elapsed on
  // every frame. With duration 1 and elapsed 1.0, raising it from 0.5 to 0.8 would throw progress
  // back from 0.5 to 0.2. NaN and infinity become 0.
  if (hot != nullptr && !hot->started) hot->delay = seconds > 0.0f && std::isfinite(seconds) ? seconds : 0.0f;
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  if (system_ == nullptr) return *this;
  // Advance reads the ease every frame, so a change in mid-flight makes the value jump to the new
  // curve.
  if (auto* hot = system_->Live(slot_, generation_)) hot->ease = ease;
  return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
  if (system_ == nullptr) return *this;
  if (auto* hot = system_->Live(slot_, generation_)) hot->unscaled = unscaled;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (system_ == nullptr) return *this;
  // The liveness test must come first: a reused slot's cold record belongs to another tween, whose
  // callback would be overwritten.
  if (system_->Live(slot_, generation_) != nullptr) system_->cold_[slot_].onComplete = std::move(callback);
  return *this;
}

void Tween::Kill(bool complete) {
  if (system_ != nullptr) system_->Kill(slot_, generation_, complete);
}

bool Tween::IsActive() const { return system_ != nullptr && system_->Live(slot_, generation_) != nullptr; }

Signal Tween::Completion() const {
  if (system_ == nullptr) {
    // Fired before it is returned, so a routine awaiting an empty handle goes straight on.
    Signal none;
    none.Fire();
    return none;
  }
  return system_->CompletionOf(slot_, generation_);
}

// ---- Starting ----------------------------------------------------------------------------

namespace {

TweenSystem& SystemOf(Transform& target) { return TweenSystem::Of(target.object().engine()); }

}  // namespace

Tween TweenPosition(Transform& target, const glm::vec3& to, float duration) {
  return SystemOf(target).StartTransform(TweenKind::Position, target, to, duration);
}

Tween TweenLocalPosition(Transform& target, const glm::vec3& to, float duration) {
  return SystemOf(target).StartTransform(TweenKind::LocalPosition, target, to, duration);
}

Tween TweenRotation(Transform& target, const glm::vec3& eulerDegrees, float duration) {
  return SystemOf(target).StartTransform(TweenKind::Rotation, target, eulerDegrees, duration);
}

Tween TweenScale(Transform& target, const glm::vec3& to, float duration) {
  return SystemOf(target).StartTransform(TweenKind::LocalScale, target, to, duration);
}

Tween TweenScale(Transform& target, float uniform, float duration) {
  return TweenScale(target, glm::vec3(uniform), duration);
}

Tween TweenPunchScale(Transform& target, const glm::vec3& strength, float duration, int vibrato, float elasticity) {
  return SystemOf(target).StartTransform(TweenKind::PunchScale, target, strength, duration,
                                         static_cast<float>(vibrato), elasticity);
}

Tween TweenJump(Transform& target, const glm::vec3& to, float power, int jumps, float duration) {
  // StartTransform floors the jump count and raises anything below 1 to 1, so 0 jumps still makes
  // one hop.
  return SystemOf(target).StartTransform(TweenKind::Jump, target, to, duration, power, static_cast<float>(jumps));
}

Tween TweenFloat(std::function<float()> get, std::function<void(float)> set, float to, float duration,
                 const Object* target) {
  // The target may be null, so the engine cannot be taken from it.
  return TweenSystem::Of(Engine::Current()).StartFloat(std::move(get), std::move(set), to, duration, target);
}

Tween TweenColor(const Object& target, std::function<Color()> get, std::function<void(const Color&)> set,
                 const Color& to, float duration) {
  return TweenSystem::Of(Engine::Current())
      .StartColor(target, std::move(get), std::move(set), to, duration, /*alphaOnly=*/false);
}

Tween TweenAlpha(const Object& target, std::function<Color()> get, std::function<void(const Color&)> set,
                 float alpha, float duration) {
  // Only the alpha of this colour is used; the zeros never reach the setter.
  return TweenSystem::Of(Engine::Current())
      .StartColor(target, std::move(get), std::move(set), Color{0.0f, 0.0f, 0.0f, alpha}, duration,
                  /*alphaOnly=*/true);
}

}  // namespace engine
