#include "engine/physics/rigidbody.h"

#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"

namespace engine {

using namespace detail;

namespace {
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

// A copy starts unregistered with the same settings.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass_(other.mass_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      useGravity_(other.useGravity_),
      isKinematic_(other.isKinematic_),
      constraints_(other.constraints_),
      sleepThreshold_(other.sleepThreshold_) {}

Rigidbody::~Rigidbody() {
  if (record_ != nullptr) world_->impl_->UnregisterBody(*record_);
}

bool Rigidbody::Check(const glm::vec3& v, const char* what) const {
  if (Finite(v)) return true;
  log::Error(Format("Physics: {0} ignored a non-finite {1} ({2}, {3}, {4})", *this, what, v.x, v.y, v.z), this);
  return false;
}

void Rigidbody::CheckSettings() {
  auto refuse = [&](const char* what, float& field, float fallback) {
    log::Error(Format("Physics: {0} has the {1} {2}; using {3}", *this, what, field, fallback), this);
    field = fallback;
  };
  if (!std::isfinite(mass_) || mass_ <= 0.0f) refuse("mass", mass_, 1.0f);
  if (!std::isfinite(drag_) || drag_ < 0.0f) refuse("drag", drag_, 0.0f);
  if (!std::isfinite(angularDrag_) || angularDrag_ < 0.0f) refuse("angular drag", angularDrag_, 0.05f);
  if (!std::isfinite(sleepThreshold_) || sleepThreshold_ < 0.0f) refuse("sleep threshold", sleepThreshold_, 0.8f);
}

void Rigidbody::OnEnable() {
  CheckSettings();
  world_ = engine().GetSystem<PhysicsWorld>();
  if (world_ != nullptr) record_ = world_->impl_->RegisterBody(*this);
}

void Rigidbody::OnDisable() {
  if (record_ == nullptr) return;
  world_->impl_->UnregisterBody(*record_);
  record_ = nullptr;
}

void Rigidbody::OnLayerChanged() {
  if (record_ == nullptr) return;
  record_->world.filterDirty = true;
  world_->impl_->structureDirty = true;
}

// ---- Settings --------------------------------------------------------------------------------

void Rigidbody::SetMass(float mass) {
  if (!std::isfinite(mass) || mass <= 0.0f) {
    log::Error(Format("Physics: {0} refused the mass {1}; a mass must be positive", *this, mass), this);
    return;
  }
  mass_ = mass;
  if (record_ != nullptr) world_->impl_->UpdateMass(*record_);
}

void Rigidbody::SetDrag(float drag) {
  if (!std::isfinite(drag) || drag < 0.0f) {
    log::Error(Format("Physics: {0} refused the drag {1}; drag must be zero or more", *this, drag), this);
    return;
  }
  drag_ = drag;
  if (record_ != nullptr) record_->drag = drag;
}

void Rigidbody::SetAngularDrag(float drag) {
  if (!std::isfinite(drag) || drag < 0.0f) {
    log::Error(Format("Physics: {0} refused the angular drag {1}; drag must be zero or more", *this, drag), this);
    return;
  }
  angularDrag_ = drag;
  if (record_ != nullptr) record_->angularDrag = drag;
}

void Rigidbody::SetUseGravity(bool use) {
  if (useGravity_ == use) return;
  useGravity_ = use;
  if (record_ == nullptr) return;
  world_->impl_->ApplyGravity(*record_);
  if (use && !isKinematic_) record_->rigid->activate(true);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (isKinematic_ == kinematic) return;
  isKinematic_ = kinematic;
  if (record_ != nullptr) world_->impl_->ApplyKinematic(*record_);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  constraints_ = constraints;
  if (record_ != nullptr) world_->impl_->ApplyConstraints(*record_);
}

void Rigidbody::SetSleepThreshold(float speed) {
  if (!std::isfinite(speed) || speed < 0.0f) {
    log::Error(Format("Physics: {0} refused the sleep threshold {1}", *this, speed), this);
    return;
  }
  sleepThreshold_ = speed;
  if (record_ != nullptr) world_->impl_->ApplySleepThreshold(*record_);
}

// ---- State -----------------------------------------------------------------------------------

glm::vec3 Rigidbody::Velocity() const {
  return record_ != nullptr ? ToGlm(record_->rigid->getLinearVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
  if (!Check(velocity, "velocity") || record_ == nullptr || isKinematic_) return;
  btRigidBody& r = *record_->rigid;
  r.setLinearVelocity(ToBullet(velocity) * r.getLinearFactor());
  r.activate(true);
}

glm::vec3 Rigidbody::AngularVelocity() const {
  return record_ != nullptr ? ToGlm(record_->rigid->getAngularVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& velocity) {
  if (!Check(velocity, "angular velocity") || record_ == nullptr || isKinematic_) return;
  btRigidBody& r = *record_->rigid;
  r.setAngularVelocity(ToBullet(velocity) * r.getAngularFactor());
  r.activate(true);
}

// The transform holds the pose the body has, or gets at the next step when game code moved it.
glm::vec3 Rigidbody::Position() const { return transform().Position(); }
glm::quat Rigidbody::Rotation() const { return transform().Rotation(); }

void Rigidbody::SetPosition(const glm::vec3& position) {
  if (!Check(position, "position")) return;
  Transform& t = transform();
  t.SetPosition(position);
  if (record_ == nullptr) return;
  record_->hasMovePosition = false;
  if (!record_->world.inWorld) return;
  world_->impl_->TeleportBody(*record_, t.Position(), t.Rotation());
  record_->syncedVersion = t.WorldVersion();
}

void Rigidbody::SetRotation(const glm::quat& rotation) {
  if (!Check(glm::vec3(rotation.x, rotation.y, rotation.z), "rotation") || !std::isfinite(rotation.w)) return;
  Transform& t = transform();
  t.SetRotation(rotation);
  if (record_ == nullptr) return;
  record_->hasMoveRotation = false;
  if (!record_->world.inWorld) return;
  world_->impl_->TeleportBody(*record_, t.Position(), t.Rotation());
  record_->syncedVersion = t.WorldVersion();
}

void Rigidbody::MovePosition(const glm::vec3& position) {
  if (!Check(position, "target position") || record_ == nullptr) return;
  record_->hasMovePosition = true;
  record_->movePosition = position;
}

void Rigidbody::MoveRotation(const glm::quat& rotation) {
  if (!Check(glm::vec3(rotation.x, rotation.y, rotation.z), "target rotation") || !std::isfinite(rotation.w) ||
      record_ == nullptr) {
    return;
  }
  record_->hasMoveRotation = true;
  record_->moveRotation = glm::normalize(rotation);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (!Check(force, "force") || record_ == nullptr || isKinematic_) return;
  btRigidBody& r = *record_->rigid;
  const btVector3 f = ToBullet(force);
  switch (mode) {
    case ForceMode::Force:
      r.applyCentralForce(f);  // Bullet clears the accumulated force after the step
      break;
    case ForceMode::Acceleration:
      r.applyCentralForce(f * mass_);
      break;
    case ForceMode::Impulse:
      r.applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      r.setLinearVelocity(r.getLinearVelocity() + f * r.getLinearFactor());
      break;
  }
  r.activate(true);
}

void Rigidbody::Sleep() {
  if (record_ == nullptr || !record_->world.inWorld) return;
  btRigidBody& r = *record_->rigid;
  r.setLinearVelocity(btVector3(0, 0, 0));
  r.setAngularVelocity(btVector3(0, 0, 0));
  r.forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (record_ != nullptr) world_->impl_->WakeObject(record_->world);
}

bool Rigidbody::IsSleeping() const {
  return record_ != nullptr && record_->world.inWorld && !record_->rigid->isActive();
}

}  // namespace engine
