#pragma once
// The physics module's content types and project settings.
//
// Registers Rigidbody, the abstract Collider with its BoxCollider, SphereCollider and
// CapsuleCollider, CharacterJoint and the enum RigidbodyConstraints (their fields and defaults:
// docs/content-reference.md). Values out of range are refused when the component is enabled, with an error naming the
// object and the value; the default takes their place.

namespace engine {

class TypeRegistry;
struct PhysicsSettings;
struct ProjectSettings;

void RegisterPhysicsTypes(TypeRegistry& registry);

// The physics part of project.json: gravity, layer names and the collision matrix.
PhysicsSettings PhysicsSettingsFrom(const ProjectSettings& project);

}  // namespace engine
