/*
 * Keeps a joint's settings and passes their changes to the physics world, which holds a record for
 * the joint while it is registered. The setters refuse bad values and keep the old ones, while
 * OnEnable replaces bad ones with defaults before it registers the joint. A null record means the
 * joint is unregistered: the setters then only store, and the world pointer is not followed.
 */
#include "engine/physics/character_joint.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

// A copy starts unregistered; RemapRefs points it at the copy of its connected body.
CharacterJoint::~CharacterJoint() {
  // OnDisable clears the record, so this acts just for a joint destroyed while still registered.
  if (bound_->record != nullptr) bound_->world->impl_->UnregisterJoint(*bound_->record);
}

void CharacterJoint::SettingsChanged() {
  if (bound_->record != nullptr) bound_->world->impl_->JointSettingsChanged(*bound_->record);
}

void CharacterJoint::SetConnectedBody(Rigidbody* body) {
  // Null is accepted and leaves the joint without a connected body.
  connectedBody_ = body;
  SettingsChanged();
}

void CharacterJoint::SetAnchor(const glm::vec3& anchor) {
  if (!Finite(anchor)) {
    log::Error(Format("[PHYSICS] {0} refused the anchor ({1}, {2}, {3})", *this, anchor.x, anchor.y, anchor.z), this);
    return;
  }
  anchor_ = anchor;
  SettingsChanged();
}

void CharacterJoint::SetAxis(const glm::vec3& axis) {
  // A zero vector gives no direction to turn about. An accepted axis is stored as given, not
  // normalised.
  if (!Finite(axis) || glm::length(axis) <= 0.0f) {
    log::Error(Format("[PHYSICS] {0} refused the axis ({1}, {2}, {3})", *this, axis.x, axis.y, axis.z), this);
    return;
  }
  axis_ = axis;
  SettingsChanged();
}

void CharacterJoint::SetSwingAxis(const glm::vec3& axis) {
  if (!Finite(axis) || glm::length(axis) <= 0.0f) {
    log::Error(Format("[PHYSICS] {0} refused the swing axis ({1}, {2}, {3})", *this, axis.x, axis.y, axis.z), this);
    return;
  }
  swingAxis_ = axis;
  SettingsChanged();
}

namespace {
bool CheckLimit(const CharacterJoint& joint, float degrees, const char* what) {
  // Both ends are allowed: -180 and 180 pass, 180.5 does not.
  if (std::isfinite(degrees) && std::abs(degrees) <= 180.0f) return true;
  log::Error(Format("[PHYSICS] {0} refused the {1} {2}; limits lie within [-180, 180] degrees", joint, what, degrees),
             &joint);
  return false;
}
}  // namespace

void CharacterJoint::SetLowTwistLimit(float degrees) {
  if (!CheckLimit(*this, degrees, "low twist limit")) return;
  lowTwistLimit_ = degrees;
  SettingsChanged();
}

void CharacterJoint::SetHighTwistLimit(float degrees) {
  if (!CheckLimit(*this, degrees, "high twist limit")) return;
  highTwistLimit_ = degrees;
  SettingsChanged();
}

void CharacterJoint::SetSwing1Limit(float degrees) {
  if (!CheckLimit(*this, degrees, "swing 1 limit")) return;
  swing1Limit_ = degrees;
  SettingsChanged();
}

void CharacterJoint::SetSwing2Limit(float degrees) {
  if (!CheckLimit(*this, degrees, "swing 2 limit")) return;
  swing2Limit_ = degrees;
  SettingsChanged();
}

void CharacterJoint::SetEnableCollision(bool enable) {
  // An unchanged value returns here without telling the world.
  if (enableCollision_ == enable) return;
  enableCollision_ = enable;
  SettingsChanged();
}

// Being registered is not enough: the record can exist while it has no constraint yet.
bool CharacterJoint::IsConnected() const { return bound_->record != nullptr && bound_->record->constraint != nullptr; }

void CharacterJoint::RemapRefs(const RefRemap& remap) {
  // When Find has no copy to give, the reference stays as it is, so the copied joint remains tied
  // to the original body.
  if (Object* copy = remap.Find(connectedBody_.Get())) connectedBody_ = dynamic_cast<Rigidbody*>(copy);
}

// Each setting is checked alone, so a bad one costs only itself: a low twist limit of 200 becomes
// -20 and the others stay. The fallbacks repeat the fields' initial values in the class, so change
// both together.
void CharacterJoint::CheckSettings() {
  auto vector = [&](const char* what, glm::vec3& field, const glm::vec3& fallback, bool direction) {
    // Only the two axes need a length; a zero anchor is valid and means the object's own origin.
    if (Finite(field) && (!direction || glm::length(field) > 0.0f)) return;
    log::Error(Format("[PHYSICS] {0} has the {1} ({2}, {3}, {4}); using ({5}, {6}, {7})", *this, what, field.x, field.y,
                      field.z, fallback.x, fallback.y, fallback.z),
               this);
    field = fallback;
  };
  vector("anchor", anchor_, glm::vec3(0.0f), false);
  vector("axis", axis_, glm::vec3(1, 0, 0), true);
  vector("swing axis", swingAxis_, glm::vec3(0, 1, 0), true);
  auto limit = [&](const char* what, float& field, float fallback) {
    if (std::isfinite(field) && std::abs(field) <= 180.0f) return;
    log::Error(Format("[PHYSICS] {0} has the {1} {2}; using {3}", *this, what, field, fallback), this);
    field = fallback;
  };
  limit("low twist limit", lowTwistLimit_, -20.0f);
  limit("high twist limit", highTwistLimit_, 70.0f);
  limit("swing 1 limit", swing1Limit_, 40.0f);
  limit("swing 2 limit", swing2Limit_, 40.0f);
}

void CharacterJoint::OnEnable() {
  // This comes before RegisterJoint so that the world is handed a joint whose settings are already
  // within range.
  CheckSettings();
  bound_->world = engine().GetSystem<PhysicsWorld>();
  if (bound_->world != nullptr) bound_->record = bound_->world->impl_->RegisterJoint(*this);
}

void CharacterJoint::OnDisable() {
  if (bound_->record == nullptr) return;
  bound_->world->impl_->UnregisterJoint(*bound_->record);
  // Cleared after the call, which needs the record; left set, it would make the destructor
  // unregister the joint a second time.
  bound_->record = nullptr;
}

}  // namespace engine
