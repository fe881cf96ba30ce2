/*
 * Ties the physics components' C++ members to the names content uses, and turns project settings
 * into the PhysicsSettings a PhysicsWorld is built from. The Describe functions list fields and
 * methods by name, and RegisterPhysicsTypes enters the types in the registry. The names are
 * strings of their own, so renaming a member does not change them.
 */
#include "engine/physics/physics_types.h"

#include "engine/content/layer_name_codec.h"
#include "engine/content/project_settings.h"
#include "engine/content/type_builder.h"
#include "engine/content/type_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace engine {

// excludeLayers passes a codec of its own, LayerNamesCodec; the other fields in these Describe
// functions pass none.
void Collider::Describe(TypeBuilder<Collider>& type) {
  type.Field("isTrigger", &Collider::isTrigger_).Field("excludeLayers", &Collider::excludeLayers_, LayerNamesCodec());
}

// Naming Collider as the base lets isTrigger and excludeLayers be described once, in
// Collider::Describe. The same holds for the sphere and the capsule.
void BoxCollider::Describe(TypeBuilder<BoxCollider>& type) {
  type.Base<Collider>().Field("center", &BoxCollider::center_).Field("size", &BoxCollider::size_);
}

void SphereCollider::Describe(TypeBuilder<SphereCollider>& type) {
  type.Base<Collider>().Field("center", &SphereCollider::center_).Field("radius", &SphereCollider::radius_);
}

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& type) {
  type.Base<Collider>()
      .Field("center", &CapsuleCollider::center_)
      .Field("radius", &CapsuleCollider::radius_)
      .Field("height", &CapsuleCollider::height_)
      .Field("direction", &CapsuleCollider::direction_);
}

void Rigidbody::Describe(TypeBuilder<Rigidbody>& type) {
  type.Field("mass", &Rigidbody::mass_)
      .Field("drag", &Rigidbody::drag_)
      .Field("angularDrag", &Rigidbody::angularDrag_)
      .Field("useGravity", &Rigidbody::useGravity_)
      .Field("isKinematic", &Rigidbody::isKinematic_)
      .Field("constraints", &Rigidbody::constraints_)
      .Field("sleepThreshold", &Rigidbody::sleepThreshold_)
      .Method("WakeUp", &Rigidbody::WakeUp)
      .Method("Sleep", &Rigidbody::Sleep);
}

// Copying a joint needs more than these fields: the PhysicsWorld constructor installs the
// remapRefs hook that points a copy at the copy of its connected body.
void CharacterJoint::Describe(TypeBuilder<CharacterJoint>& type) {
  type.Field("connectedBody", &CharacterJoint::connectedBody_)
      .Field("anchor", &CharacterJoint::anchor_)
      .Field("axis", &CharacterJoint::axis_)
      .Field("swingAxis", &CharacterJoint::swingAxis_)
      .Field("lowTwistLimit", &CharacterJoint::lowTwistLimit_)
      .Field("highTwistLimit", &CharacterJoint::highTwistLimit_)
      .Field("swing1Limit", &CharacterJoint::swing1Limit_)
      .Field("swing2Limit", &CharacterJoint::swing2Limit_)
      .Field("enableCollision", &CharacterJoint::enableCollision_);
}

namespace {
using C = RigidbodyConstraints;
constexpr EnumName<C> kConstraintNames[] = {
    {C::None, "None"},
    {C::FreezePositionX, "FreezePositionX"},
    {C::FreezePositionY, "FreezePositionY"},
    {C::FreezePositionZ, "FreezePositionZ"},
    {C::FreezeRotationX, "FreezeRotationX"},
    {C::FreezeRotationY, "FreezeRotationY"},
    {C::FreezeRotationZ, "FreezeRotationZ"},
    {C::FreezePosition, "FreezePosition"},
    {C::FreezeRotation, "FreezeRotation"},
    {C::FreezeAll, "FreezeAll"},
};
}  // namespace

// The unnamed argument only selects this overload by its enum type. The span views a constant with
// static lifetime, so callers may keep it.
std::span<const EnumName<RigidbodyConstraints>> EnumNames(RigidbodyConstraints) { return kConstraintNames; }

void RegisterPhysicsTypes(TypeRegistry& registry) {
  registry.AddEnum<RigidbodyConstraints>("RigidbodyConstraints");
  registry.AddComponent<Rigidbody>();
  registry.AddComponent<Collider>();
  registry.AddComponent<BoxCollider>();
  registry.AddComponent<SphereCollider>();
  registry.AddComponent<CapsuleCollider>();
  registry.AddComponent<CharacterJoint>();
}

// Copies values unchecked. PhysicsWorld::Impl's constructor replaces bad ones: 0 solver iterations
// pass through here and become 10 there.
PhysicsSettings PhysicsSettingsFrom(const ProjectSettings& project) {
  PhysicsSettings settings;
  settings.gravity = project.gravity;
  settings.sleepDelay = project.sleepDelay;
  settings.solverIterations = project.solverIterations;
  // Overwrites the constructor's defaults, including the name "Default" and the all-ones rows.
  // Rows may disagree: if row 2 has bit 5 but row 5 lacks bit 2, LayersCollide(2, 5) is false.
  for (int i = 0; i < kLayerCount; ++i) {
    settings.layerNames[static_cast<size_t>(i)] = project.layers[static_cast<size_t>(i)];
    settings.collisionMatrix[static_cast<size_t>(i)] = project.collisionMasks[static_cast<size_t>(i)];
  }
  return settings;
}

}  // namespace engine
