/*
 * Wakes a resting prop's body and, unless the prop is static, drives it with a per-frame routine.
 * Activate raises _run and starts the routine; AfterCollision lowers the flag, and the routine
 * ends when it next resumes and tests it.
 */
#include "game/props/vehicle.h"

#include "engine/content/type_builder.h"
#include "engine/core/engine.h"
#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "game/core/configs.h"
#include "game/core/game_manager.h"

namespace game {

void Vehicle::Describe(engine::TypeBuilder<Vehicle>& type) {
  type.Base<Prop>().Field("_static", &Vehicle::_static).Field("_forwardTransform", &Vehicle::_forwardTransform);
}

void Vehicle::Activate() {
  _activated = true;
  engine::Rigidbody* body = Rigidbody();
  if (body == nullptr) throw engine::ScriptError(DisplayName() + " has no rigid body");
  body->SetIsKinematic(false);
  // A static vehicle leaves here with its body already awake, so it needs no _forwardTransform.
  if (_static) return;
  if (!_forwardTransform) throw engine::ScriptError(DisplayName() + " drives but has no _forwardTransform");
  // Must be set before the routine starts, because the loop tests it first and would end at once.
  _run = true;
  StartRoutine(StartRunning());
}

void Vehicle::AfterCollision(const engine::Collision& /*col*/, Prop& other) {
  if (other.object().CompareTag(kHoleTag)) {
    engine::log::Info(kHoleLog, this);
    return;
  }
  _run = false;
}

engine::Routine Vehicle::StartRunning() {
  float speed = 0.0f;
  for (;;) {
    if (!_run) break;
    // With a VehicleSpeed of 10 the speed runs 1, 1.9, 2.71 and so on, nearing 10 without passing
    // it.
    speed += (GameManager::Config().VehicleSpeed - speed) * kSpeedEase;
    // The transform moves, not the body: the drive goes on whatever the physics does.
    const glm::vec3 step = _forwardTransform->Forward() * speed * engine().time().DeltaTime();
    transform().SetPosition(transform().Position() + step);
    co_await engine::NextFrame();
  }
}

}  // namespace game
