#include "game/props/tornado_look.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/content/type_builder.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/core/transform.h"

namespace game {

namespace {
constexpr float kPi = 3.14159265358979f;

// A single bump from 0 up to 1 and back to 0 over `seconds`; 0 outside it.
float Bump(float age, float seconds) {
  if (age < 0.0f || !(seconds > 0.0f) || age >= seconds) return 0.0f;
  return std::sin(kPi * age / seconds);
}

// At its fullest at once, then easing back to 0 over `seconds`: a pop that a new one restarts
// from the top, so a quick streak holds the funnel out instead of flickering.
float Decay(float age, float seconds) {
  if (age < 0.0f || !(seconds > 0.0f) || age >= seconds) return 0.0f;
  const float left = 1.0f - age / seconds;
  return left * left;
}

// Advances an age by dt; an age that has run past its length ends (-1).
void Age(float& age, float dt, float seconds) {
  if (age < 0.0f) return;
  age += dt;
  if (age >= seconds) age = -1.0f;
}
}  // namespace

void TornadoLook::Describe(engine::TypeBuilder<TornadoLook>& type) {
  type.Field("layers", &TornadoLook::layers)
      .Field("spinSpeeds", &TornadoLook::spinSpeeds)
      .Field("swayDegrees", &TornadoLook::swayDegrees)
      .Field("swayPerSecond", &TornadoLook::swayPerSecond)
      .Field("popStrength", &TornadoLook::popStrength)
      .Field("popSeconds", &TornadoLook::popSeconds)
      .Field("flinchStrength", &TornadoLook::flinchStrength)
      .Field("flinchSeconds", &TornadoLook::flinchSeconds)
      .Method("Pop", &TornadoLook::Pop)
      .Method("Flinch", &TornadoLook::Flinch);
}

void TornadoLook::Start() {
  Live& live = *_live;
  live.restScale = transform().LocalScale();
  live.angles.assign(layers.size(), 0.0f);
  for (size_t i = 0; i < layers.size(); ++i) {
    // Each layer starts at its authored turn, so the layers are not lined up on the first frame.
    if (!layers[i]) continue;
    const glm::vec3 side = layers[i]->LocalRotation() * glm::vec3(1.0f, 0.0f, 0.0f);
    live.angles[i] = glm::degrees(std::atan2(-side.z, side.x));
  }
  if (spinSpeeds.size() < layers.size()) {
    engine::log::Warning(engine::Format("{0}: {1} layers but {2} spinSpeeds; the layers without one do not turn",
                                        *this, static_cast<int>(layers.size()), static_cast<int>(spinSpeeds.size())),
                         this);
  }
}

void TornadoLook::Pop() { _live->popAge = 0.0f; }

void TornadoLook::Flinch() { _live->flinchAge = 0.0f; }

glm::vec3 TornadoLook::ScaleFactor() const {
  const Live& live = *_live;
  const float pop = popStrength * Decay(live.popAge, popSeconds);
  const float flinch = flinchStrength * Bump(live.flinchAge, flinchSeconds);
  // The squeeze pinches the funnel's waist and stretches it up a little: it reads as a gulp
  // that went wrong, not as a second pop.
  return glm::vec3(1.0f + pop - flinch, 1.0f + pop * 0.5f + flinch * 0.3f, 1.0f + pop - flinch);
}

void TornadoLook::Update() {
  Live& live = *_live;
  const float dt = engine().time().DeltaTime();
  live.swayTurn = std::fmod(live.swayTurn + swayPerSecond * dt, 1.0f);
  const float swayAngle = live.swayTurn * 2.0f * kPi;
  const glm::vec3 leanAxis(std::cos(swayAngle), 0.0f, std::sin(swayAngle));
  const size_t count = std::min(layers.size(), live.angles.size());
  for (size_t i = 0; i < count; ++i) {
    if (!layers[i]) continue;
    const float speed = i < spinSpeeds.size() ? spinSpeeds[i] : 0.0f;
    live.angles[i] = std::fmod(live.angles[i] + speed * dt, 360.0f);
    const float share = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 1.0f;
    const glm::quat lean = glm::angleAxis(glm::radians(swayDegrees * share), leanAxis);
    layers[i]->SetLocalRotation(lean * glm::angleAxis(glm::radians(live.angles[i]), glm::vec3(0.0f, 1.0f, 0.0f)));
  }
  Age(live.popAge, dt, popSeconds);
  Age(live.flinchAge, dt, flinchSeconds);
  transform().SetLocalScale(live.restScale * ScaleFactor());
}

}  // namespace game
