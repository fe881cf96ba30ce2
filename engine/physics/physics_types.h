#pragma once
// The physics module's content types and project settings.
//
// Components and their JSON fields (every field optional; defaults as in the headers):
//   "Rigidbody"       mass, drag, angularDrag, useGravity, isKinematic, sleepThreshold,
//                     constraints ("FreezeRotation", "FreezeAll", ... or a number of flags)
//   "Collider"        abstract: isTrigger; content asking for a Collider accepts any of:
//   "BoxCollider"     isTrigger, center [x, y, z], size [x, y, z]
//   "SphereCollider"  isTrigger, center, radius
//   "CapsuleCollider" isTrigger, center, radius, height, direction (0 = x, 1 = y, 2 = z)
//   "CharacterJoint"  connectedBody ({"object": path, "component": "Rigidbody"}), anchor, axis,
//                     swingAxis, lowTwistLimit, highTwistLimit, swing1Limit, swing2Limit
//                     (degrees), enableCollision
// Values out of range are refused when the component is enabled, with an error naming the
// object and the value; the default takes their place.

namespace engine {

class TypeRegistry;
struct PhysicsSettings;
struct ProjectSettings;

void RegisterPhysicsTypes(TypeRegistry& registry);

// The physics part of project.json: gravity, layer names and the collision matrix.
PhysicsSettings PhysicsSettingsFrom(const ProjectSettings& project);

}  // namespace engine
