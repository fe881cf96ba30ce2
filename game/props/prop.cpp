#include "game/props/prop.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/content/type_builder.h"
#include "engine/core/engine.h"
#include "engine/core/error.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/core/configs.h"
#include "game/core/level_manager.h"
#include "game/props/hole.h"
#include "game/props/tornado.h"

namespace game {

namespace {

// Unit length, or zero for a zero vector.
glm::vec3 NormalizedOrZero(const glm::vec3& v) {
  const float length = glm::length(v);
  return length > 0.0f ? v / length : glm::vec3(0.0f);
}

}  // namespace

void Prop::Describe(engine::TypeBuilder<Prop>& type) {
  type.Base<CollectableObject>().Field("_config", &Prop::_config).Field("_size", &Prop::_size);
}

engine::Collider* Prop::Collider() {
  if (!_collider) _collider = GetComponent<engine::Collider>();
  return _collider.Get();
}

engine::Rigidbody* Prop::Rigidbody() {
  if (!_rigidbody) _rigidbody = GetRigidbody();
  return _rigidbody.Get();
}

engine::Rigidbody* Prop::GetRigidbody() { return GetComponent<engine::Rigidbody>(); }

// ---- Lifecycle and level hooks -----------------------------------------------------------------

void Prop::Start() { _originalScale = transform().LocalScale(); }

void Prop::Init() {
  SetLayerByName(kPropLayer);
  engine::Collider* collider = Collider();
  if (collider == nullptr) throw engine::ScriptError(DisplayName() + " has no collider to take its bounds from");
  OrigBounds = collider->Bounds();
}

void Prop::Activate() { _activated = true; }

void Prop::ForceActivate() {
  engine::Rigidbody& body = Body();
  body.SetIsKinematic(false);
  body.SetUseGravity(true);
}

// ---- Being taken -------------------------------------------------------------------------------

void Prop::SetParent(Tornado& tornado) {
  if (LevelManager* manager = ReportTarget()) manager->handleSuckedObject(*this);
  if (_destroyed) return;
  _tornado = &tornado;
  *_suckRoutine = StartRoutine(GetSuckedIn());
}

engine::Routine Prop::GetSuckedIn() {
  // The fade-out stops this routine through the handle, and it may start in this very step,
  // before StartRoutine has returned the handle: record it first.
  *_suckRoutine = engine::CurrentRoutine();
  _destroyed = true;
  Body().SetIsKinematic(false);
  Body().SetUseGravity(false);

  const float step = engine::Time::kFixedDeltaTime;
  float speed = 0.0f;
  glm::vec3 previousTornado = TakenBy().transform().Position();
  const double start = engine().time().GameTime();
  glm::vec3 lastBody(0.0f);
  bool first = true;
  for (;;) {
    const Configs& config = Config();  // read afresh every step
    const glm::vec3 tornado = TakenBy().transform().Position();
    const glm::vec3 body = Body().Position();
    if (!first) _lastDelta = body - lastBody;
    first = false;
    lastBody = body;

    glm::vec3 inward(tornado.x - body.x, 0.0f, tornado.z - body.z);
    glm::vec3 around(-inward.z, 0.0f, inward.x);
    speed = std::min(config.TopLinearSpeed, speed + config.FloatAcceleration * step);
    // Below the top the swirl tilts upward by a random amount; folded in before normalising,
    // so the swirl never goes faster than `speed`.
    if (body.y < TakenBy().Top().Position().y) around.y = config.UpwardsSpeed * engine().random().Value();
    around = NormalizedOrZero(around);
    inward = NormalizedOrZero(inward);
    const glm::vec3 move = around * speed * step + inward * config.InwardsSpeed * step + (tornado - previousTornado);
    ApplyTranslation(move);
    previousTornado = TakenBy().transform().Position();

    // The fade-out's first step stops this routine, so this happens once.
    if (engine().time().GameTime() - start > static_cast<double>(config.PropFloatDuration)) StartRoutine(FadeOut());
    co_await engine::NextPhysicsStep();
  }
}

engine::Routine Prop::FadeOut() {
  float elapsed = 0.0f;
  PreFadeOut();
  transform().SetParent(&TakenBy().Top(), true);
  if (*_suckRoutine) StopRoutine(*_suckRoutine);
  const glm::vec3 startScale = transform().LocalScale();
  const glm::vec3 startPosition = transform().LocalPosition();
  for (;;) {
    const Configs& config = Config();
    if (!(elapsed < config.PropFadeoutDuration)) break;
    // Not clamped: a curve that leaves [0, 1] overshoots.
    const float a = config.PropFadeOutCurve.Evaluate(elapsed / config.PropFadeoutDuration);
    transform().SetLocalScale(startScale - a * startScale);
    transform().SetLocalPosition(startPosition - a * startPosition);
    co_await engine::NextFrame();
    elapsed += engine().time().DeltaTime();
  }
  if (LevelManager* manager = ReportTarget()) {
    manager->handleConsumedObject(*this);
  } else {
    // Nothing takes it in (a spawned prop): it goes with the fade, rather than drifting on,
    // shrunk out of sight, as an awake body under the Top.
    object().SetActive(false);
  }
}

void Prop::ForceFadeOut() { StartRoutine(FadeOut()); }

void Prop::ForceFall() {
  if (*_suckRoutine) StopRoutine(*_suckRoutine);
  engine::Rigidbody& body = Body();
  body.SetIsKinematic(false);
  body.SetUseGravity(true);
  const glm::vec3 p = body.Position();
  const glm::vec3 tornado = TakenBy().transform().Position();
  body.SetVelocity(glm::vec3(p.x - tornado.x, 0.0f, p.z - tornado.z) + _lastDelta / engine::Time::kFixedDeltaTime);
}

void Prop::ApplyTranslation(const glm::vec3& t) {
  engine::Rigidbody& body = Body();
  body.SetPosition(body.Position() + t);
}

// ---- Spitting ----------------------------------------------------------------------------------

void Prop::PrepareForSpit() {
  object().SetActive(true);
  transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  transform().SetLocalScale(_originalScale);
  if (engine::Rigidbody* body = Rigidbody()) body->SetIsKinematic(true);
  SetLayerByName(kSpatPropLayer);
  // In flight the prop touches nothing, yet in the physics world every step would refit its
  // shapes to the growing scale and walk the broadphase for each moved box: its colliders and
  // its body leave the world until it lands.
  _flightColliders->clear();
  for (engine::Collider* collider : object().GetComponentsInChildren<engine::Collider>()) {
    if (!collider->Enabled()) continue;
    collider->SetEnabled(false);
    _flightColliders->emplace_back(collider);
  }
  if (engine::Rigidbody* body = Rigidbody(); body != nullptr && body->Enabled()) {
    body->SetEnabled(false);
    *_flightBody = body;
  }
}

void Prop::KeepOffOnWall(const engine::Collider& collider) {
  std::erase_if(*_flightColliders, [&collider](const engine::Ref<engine::Collider>& c) { return c.Get() == &collider; });
}

void Prop::PostSpit() {
  if (*_flightBody) (*_flightBody)->SetEnabled(true);
  *_flightBody = {};
  for (const engine::Ref<engine::Collider>& collider : *_flightColliders) {
    if (collider) collider->SetEnabled(true);
  }
  _flightColliders->clear();
  if (engine::Rigidbody* body = Rigidbody()) {
    body->SetIsKinematic(false);
    body->SetUseGravity(true);
    StartRoutine(SettleOnWall());
  }
  SetLayerByName(kPropLayer);
}

engine::Routine Prop::SettleOnWall() {
  const engine::Ref<engine::Rigidbody> body(Rigidbody());
  const float landing = body->Position().y;
  const int restSteps = static_cast<int>(std::lround(kRestTime / engine::Time::kFixedDeltaTime));
  auto* physics = engine().GetSystem<engine::PhysicsWorld>();
  // The vertical speed gravity takes from a body in one step.
  const float pull = physics != nullptr ? -physics->Gravity().y * engine::Time::kFixedDeltaTime : 0.0f;
  // The pose and the vertical speed the body has kept since `still` steps ago.
  glm::vec3 anchor = body->Position();
  glm::quat anchorRotation = body->Rotation();
  float anchorRise = body->Velocity().y;
  int still = 0;
  for (;;) {
    co_await engine::NextPhysicsStep();
    // Something else has taken the body over (a new spit, a level reset): leave it be.
    if (!body || body->IsKinematic()) co_return;
    const glm::vec3 now = body->Position();
    if (now.y < landing - kFallLimit) {
      object().SetActive(false);
      co_return;
    }
    // Judged by where the body is, not by its speed: a prop wedged in the heap chatters at up
    // to 0.4 m/s while it stays within a centimetre.
    const glm::quat turned = body->Rotation();
    const float turn = 2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(turned, anchorRotation))));
    const glm::vec3 velocity = body->Velocity();
    if (glm::length(now - anchor) < kRestDrift && turn < kRestTurn) {
      ++still;
      const bool held = anchorRise - velocity.y < kHeldFraction * pull * static_cast<float>(still);
      if (still < restSteps || !held || glm::length(velocity) >= kRestSpeed) continue;
      body->SetIsKinematic(true);
      co_return;
    }
    anchor = now;
    anchorRotation = turned;
    anchorRise = velocity.y;
    still = 0;
  }
}

// ---- Contacts and triggers ---------------------------------------------------------------------

void Prop::AfterCollision(const engine::Collision& /*col*/, Prop& /*other*/) { Body().SetIsKinematic(false); }

void Prop::hitObstacle(CollectableObject* obj) {
  if (obj == nullptr) return;
  engine::Transform* parent = obj->transform().Parent();
  engine::Collider* ground = parent != nullptr ? parent->object().GetComponent<engine::Collider>() : nullptr;
  if (ground == nullptr) throw engine::ScriptError(obj->DisplayName() + " has no ground collider on its parent");
  engine::Collider* own = Collider();
  if (own == nullptr) throw engine::ScriptError(DisplayName() + " has no collider");
  auto* physics = engine().GetSystem<engine::PhysicsWorld>();
  if (physics == nullptr) throw engine::ScriptError("No physics world to ignore collisions in");
  physics->IgnoreCollision(*own, *ground);
}

void Prop::OnCollisionEnter(const engine::Collision& collision) {
  engine::Collider* otherCollider = collision.collider.Get();
  if (otherCollider == nullptr) return;
  Prop* other = otherCollider->object().GetComponent<Prop>();
  if (other == nullptr || _destroyed) return;
  // The lighter prop yields; of two equal ones, each yields to the other.
  Prop& target = other->_size < _size ? *other : *this;
  target.AfterCollision(collision, *this);
}

void Prop::OnTriggerEnter(engine::Collider& other) {
  if (Prop* person = PersonOn(other); person != nullptr && !_destroyed) person->AfterCollision(engine::Collision{}, *this);
  if (other.CompareTag(kHoleTag)) {
    Hole* hole = other.object().GetComponent<Hole>();
    if (hole == nullptr) throw engine::ScriptError(other.object().DisplayName() + " is tagged Hole but has no Hole");
    hitObstacle(hole);
  }
}

// ---- Helpers -----------------------------------------------------------------------------------

void Prop::SetLayerByName(const char* layer) {
  auto* physics = engine().GetSystem<engine::PhysicsWorld>();
  const int index = physics != nullptr ? physics->NameToLayer(layer) : -1;
  if (index < 0) throw engine::ScriptError(std::string("The physics layer \"") + layer + "\" is not defined");
  object().SetLayer(index);
}

engine::Rigidbody& Prop::Body() {
  engine::Rigidbody* body = Rigidbody();
  if (body == nullptr) throw engine::ScriptError(DisplayName() + " has no rigid body");
  return *body;
}

const Configs& Prop::Config() const {
  if (!_config) throw engine::ScriptError(DisplayName() + " has no tuning configuration (_config)");
  return *_config;
}

Tornado& Prop::TakenBy() const { return *_tornado; }

}  // namespace game
