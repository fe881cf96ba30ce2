/*
 * Computes a fading two-axis offset and feeds it to the camera brain. Start looks up the brain,
 * Shake sets the age and strength in _live, and Update advances the age and pushes the result of
 * Offset. A negative age marks rest.
 */
#include "game/core/camera_shake.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/camera_brain.h"
#include "engine/content/type_builder.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/core/transform.h"
#include "game/core/motion_setting.h"

namespace game {

namespace {
constexpr float kTwoPi = 6.28318530718f;
}

void CameraShake::Describe(engine::TypeBuilder<CameraShake>& type) {
  type.Field("seconds", &CameraShake::seconds)
      .Field("amplitude", &CameraShake::amplitude)
      .Field("frequency", &CameraShake::frequency)
      .Method("Shake", &CameraShake::Shake);
}

void CameraShake::Start() {
  _live->brain = engine::Ref<engine::CameraBrain>(GetComponent<engine::CameraBrain>());
  if (!_live->brain) {
    engine::log::Warning(engine::Format("{0}: no CameraBrain on {1}; the camera does not shake", *this, object()),
                         this);
  }
}

void CameraShake::Shake(float strength) {
  if (MotionSetting::ReduceMotion(engine())) return;
  const float wanted = std::clamp(strength, 0.0f, 1.0f);
  Live& live = *_live;
  // What is left of the shake under way, against the new one at full strength.
  const float left = live.age >= 0.0f ? live.strength * (1.0f - live.age / seconds) : 0.0f;
  // Halfway through a shake of strength 1, left is 0.5: a new one of 0.4 is dropped, one of 0.6
  // restarts the age.
  if (wanted <= 0.0f || left >= wanted) return;
  live.age = 0.0f;
  live.strength = wanted;
}

glm::vec3 CameraShake::Offset() const {
  const Live& live = *_live;
  // Written as a negation so that a NaN length is caught along with zero and negative ones before
  // the division below.
  if (live.age < 0.0f || !(seconds > 0.0f)) return glm::vec3(0.0f);
  const float fade = 1.0f - std::min(live.age / seconds, 1.0f);
  // Squaring the fade makes the swing die quickly: with the default amplitude at strength 1, the
  // size is 0.35 at the start and 0.0875 halfway.
  const float size = amplitude * live.strength * fade * fade;
  const float t = live.age * frequency * kTwoPi;
  // Two swings at unrelated rates on the camera's own right and up axes: a jolt, not a sway.
  const glm::vec3 right = transform().Right();
  const glm::vec3 up = transform().Up();
  // The phase of 1.1 gives the up axis about 0.62 of the size at t = 0, where the right axis is
  // still at zero.
  return size * (std::sin(t) * right + 0.7f * std::sin(1.37f * t + 1.1f) * up);
}

void CameraShake::Update() {
  Live& live = *_live;
  if (live.age < 0.0f) return;
  live.age += engine().time().DeltaTime();
  // Going to rest before the offset is pushed makes Offset return zero, which clears the brain;
  // the next Update then returns early.
  if (live.age >= seconds) live.age = -1.0f;
  if (live.brain) live.brain->SetShakeOffset(Offset());
}

void CameraShake::OnDisable() {
  _live->age = -1.0f;
  // Update no longer runs once disabled, so the last offset has to be removed here.
  if (_live->brain) _live->brain->SetShakeOffset(glm::vec3(0.0f));
}

}  // namespace game
