/*
 * Keeps the body's settings in plain fields and passes changes on to a Bullet body through a
 * record owned by the physics world. OnEnable obtains that record and OnDisable gives it back; in
 * between, setters store the value first and then update the record or the world. A null record
 * means there is no simulated body: settings and the transform can still be written, velocities
 * read as zero, and forces and queued moves are dropped.
 */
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
Rigidbody::~Rigidbody() {
  // OnDisable clears the record, so a body already disabled is not unregistered twice.
  if (bound_->record != nullptr) bound_->world->impl_->UnregisterBody(*bound_->record);
}

// Runs first in the state writers, so a bad vector is logged even when the body is kinematic or
// unregistered and the write would be ignored anyway.
bool Rigidbody::Check(const glm::vec3& v, const char* what) const {
  if (Finite(v)) return true;
  log::Error(Format("[PHYSICS] {0} ignored a non-finite {1} ({2}, {3}, {4})", *this, what, v.x, v.y, v.z), this);
  return false;
}

void Rigidbody::CheckSettings() {
  // Logs before overwriting, because field is a reference to the member: a mass of -2 is reported
  // as -2 and then becomes 1.
  auto refuse = [&](const char* what, float& field, float fallback) {
    log::Error(Format("[PHYSICS] {0} has the {1} {2}; using {3}", *this, what, field, fallback), this);
    field = fallback;
  };
  // The isfinite test is needed beside the comparison, since NaN <= 0 is false and NaN would pass.
  if (!std::isfinite(mass_) || mass_ <= 0.0f) refuse("mass", mass_, 1.0f);
  if (!std::isfinite(drag_) || drag_ < 0.0f) refuse("drag", drag_, 0.0f);
  if (!std::isfinite(angularDrag_) || angularDrag_ < 0.0f) refuse("angular drag", angularDrag_, 0.05f);
  if (!std::isfinite(sleepThreshold_) || sleepThreshold_ < 0.0f) refuse("sleep threshold", sleepThreshold_, 0.8f);
}

void Rigidbody::OnEnable() {
  // Must precede registration, which receives this object and its settings.
  CheckSettings();
  bound_->world = engine().GetSystem<PhysicsWorld>();
  // With no world the record stays null, so a non-null record implies a non-null world; the other
  // methods test only the record.
  if (bound_->world != nullptr) bound_->record = bound_->world->impl_->RegisterBody(*this);
}

void Rigidbody::OnDisable() {
  if (bound_->record == nullptr) return;
  bound_->world->impl_->UnregisterBody(*bound_->record);
  bound_->record = nullptr;
}

void Rigidbody::OnLayerChanged() {
  if (bound_->record == nullptr) return;
  // Only marks the change; nothing is re-filtered inside this call.
  bound_->record->world.filterDirty = true;
  bound_->world->impl_->structureDirty = true;
}

// ---- Settings --------------------------------------------------------------------------------

void Rigidbody::SetMass(float mass) {
  if (!std::isfinite(mass) || mass <= 0.0f) {
    log::Error(Format("[PHYSICS] {0} refused the mass {1}; a mass must be positive", *this, mass), this);
    return;
  }
  mass_ = mass;
  if (bound_->record != nullptr) bound_->world->impl_->UpdateMass(*bound_->record);
}

void Rigidbody::SetDrag(float drag) {
  if (!std::isfinite(drag) || drag < 0.0f) {
    log::Error(Format("[PHYSICS] {0} refused the drag {1}; drag must be zero or more", *this, drag), this);
    return;
  }
  drag_ = drag;
  // Drag is copied into the record, not handed to Bullet's own damping here.
  if (bound_->record != nullptr) bound_->record->drag = drag;
}

void Rigidbody::SetAngularDrag(float drag) {
  if (!std::isfinite(drag) || drag < 0.0f) {
    log::Error(Format("[PHYSICS] {0} refused the angular drag {1}; drag must be zero or more", *this, drag), this);
    return;
  }
  angularDrag_ = drag;
  if (bound_->record != nullptr) bound_->record->angularDrag = drag;
}

void Rigidbody::SetUseGravity(bool use) {
  if (useGravity_ == use) return;
  useGravity_ = use;
  if (bound_->record == nullptr) return;
  bound_->world->impl_->ApplyGravity(*bound_->record);
  // Bullet does not integrate a sleeping body, so one at rest would ignore the restored gravity
  // until something else woke it.
  if (use && !isKinematic_) bound_->record->rigid->activate(true);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (isKinematic_ == kinematic) return;
  isKinematic_ = kinematic;
  if (bound_->record != nullptr) bound_->world->impl_->ApplyKinematic(*bound_->record);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  constraints_ = constraints;
  if (bound_->record != nullptr) bound_->world->impl_->ApplyConstraints(*bound_->record);
}

void Rigidbody::SetSleepThreshold(float speed) {
  if (!std::isfinite(speed) || speed < 0.0f) {
    log::Error(Format("[PHYSICS] {0} refused the sleep threshold {1}", *this, speed), this);
    return;
  }
  sleepThreshold_ = speed;
  if (bound_->record != nullptr) bound_->world->impl_->ApplySleepThreshold(*bound_->record);
}

// ---- State -----------------------------------------------------------------------------------

glm::vec3 Rigidbody::Velocity() const {
  return bound_->record != nullptr ? ToGlm(bound_->record->rigid->getLinearVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
  if (!Check(velocity, "velocity") || bound_->record == nullptr || isKinematic_) return;
  btRigidBody& r = *bound_->record->rigid;
  // The factor is multiplied per axis: (3, 4, 0) with a linear factor of (1, 0, 1) becomes (3, 0,
  // 0). setLinearVelocity does not apply it itself.
  r.setLinearVelocity(ToBullet(velocity) * r.getLinearFactor());
  r.activate(true);
}

glm::vec3 Rigidbody::AngularVelocity() const {
  return bound_->record != nullptr ? ToGlm(bound_->record->rigid->getAngularVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& velocity) {
  if (!Check(velocity, "angular velocity") || bound_->record == nullptr || isKinematic_) return;
  btRigidBody& r = *bound_->record->rigid;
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
  if (bound_->record == nullptr) return;
  // Drops a queued position target, which would otherwise override this teleport at the next step.
  // A queued rotation target stays.
  bound_->record->hasMovePosition = false;
  if (!bound_->record->world.inWorld) return;
  // Reads the pose back from the transform, so the body gets the current rotation along with the
  // new position.
  bound_->world->impl_->TeleportBody(*bound_->record, t.Position(), t.Rotation());
  // Taken after the write, so this change counts as already synced and not as a new move by game
  // code.
  bound_->record->syncedVersion = t.WorldVersion();
}

void Rigidbody::SetRotation(const glm::quat& rotation) {
  if (!Check(glm::vec3(rotation.x, rotation.y, rotation.z), "rotation") || !std::isfinite(rotation.w)) return;
  Transform& t = transform();
  t.SetRotation(rotation);
  if (bound_->record == nullptr) return;
  // Cancels only the rotation target; a queued position target survives.
  bound_->record->hasMoveRotation = false;
  if (!bound_->record->world.inWorld) return;
  bound_->world->impl_->TeleportBody(*bound_->record, t.Position(), t.Rotation());
  bound_->record->syncedVersion = t.WorldVersion();
}

void Rigidbody::MovePosition(const glm::vec3& position) {
  if (!Check(position, "target position") || bound_->record == nullptr) return;
  bound_->world->impl_->QueueMove(*bound_->record);
  bound_->record->hasMovePosition = true;
  // A later call before the step overwrites the target. Position and rotation have separate flags,
  // so either can be queued alone.
  bound_->record->movePosition = position;
}

void Rigidbody::MoveRotation(const glm::quat& rotation) {
  if (!Check(glm::vec3(rotation.x, rotation.y, rotation.z), "target rotation") || !std::isfinite(rotation.w) ||
      bound_->record == nullptr) {
    return;
  }
  bound_->world->impl_->QueueMove(*bound_->record);
  bound_->record->hasMoveRotation = true;
  // Scales the target to unit length: a w of 2 with zero x, y and z becomes 1.
  bound_->record->moveRotation = glm::normalize(rotation);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (!Check(force, "force") || bound_->record == nullptr || isKinematic_) return;
  btRigidBody& r = *bound_->record->rigid;
  const btVector3 f = ToBullet(force);
  switch (mode) {
    case ForceMode::Force:
      r.applyCentralForce(f);  // Bullet clears the accumulated force after the step
      break;
    case ForceMode::Acceleration:
      // Bullet divides force by mass, so multiplying here cancels it: 3 m/s^2 on a mass of 4 is a
      // force of 12, which again gives 3.
      r.applyCentralForce(f * mass_);
      break;
    case ForceMode::Impulse:
      // Changes velocity at once by impulse over mass: 8 N*s on a mass of 4 adds 2 m/s.
      r.applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      // The linear factor is applied by hand, as Bullet does itself for the forces and impulses
      // above.
      r.setLinearVelocity(r.getLinearVelocity() + f * r.getLinearFactor());
      break;
  }
  r.activate(true);
}

void Rigidbody::Sleep() {
  if (bound_->record == nullptr || !bound_->record->world.inWorld) return;
  btRigidBody& r = *bound_->record->rigid;
  // Cleared so that the body does not resume its old motion on waking.
  r.setLinearVelocity(btVector3(0, 0, 0));
  r.setAngularVelocity(btVector3(0, 0, 0));
  // Unlike setActivationState, this also takes effect on a body whose deactivation is disabled.
  r.forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (bound_->record != nullptr) bound_->world->impl_->WakeObject(bound_->record->world);
}

bool Rigidbody::IsSleeping() const {
  // A body registered but not yet in the world counts as awake.
  return bound_->record != nullptr && bound_->record->world.inWorld && !bound_->record->rigid->isActive();
}

}  // namespace engine
