#pragma once
// Rigidbody: puts its object (and the colliders attached to it) under physics.
//
// Dynamic (the default) or kinematic. A dynamic body is moved by gravity, forces and contacts
// and writes its pose to its transform after each step; moving its transform from game code
// teleports it (keeping its velocity). A kinematic body is moved by its transform or by
// MovePosition/MoveRotation and pushes dynamic bodies with the velocity of that motion; a jump
// of more than a metre within one step, or the first placement after enabling, is a teleport
// instead, so that placing a body never launches its neighbours.
//
// Every call takes effect between physics steps: state writes (velocity, kinematic and gravity
// flags, forces, SetPosition) at once, MovePosition/MoveRotation at the start of the next step.
// Registration follows the lifecycle (OnEnable adds the body for the next step, OnDisable
// removes it and its joints at once). Non-finite or out-of-range values are refused with a
// logged error naming the object and the value.

#include <cstdint>
#include <span>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/content/enum_names.h"
#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"
#include "engine/core/runtime_state.h"

namespace engine {

class PhysicsWorld;
namespace detail {
struct BodyRecord;
}

// Frozen axes, in world space. Frozen position axes keep their coordinate under gravity, forces,
// contacts and velocity writes; frozen rotation axes keep the body from turning about them.
enum class RigidbodyConstraints : uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
// Content names one set by its name; any other combination by its number of flags.
std::span<const EnumName<RigidbodyConstraints>> EnumNames(RigidbodyConstraints);
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
  return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flags)) != 0;
}

enum class ForceMode {
  Force,           // newtons, applied continuously over the next step only
  Acceleration,    // m/s^2 over the next step, whatever the mass
  Impulse,         // N*s, an instant change of momentum
  VelocityChange,  // m/s, an instant change of velocity, whatever the mass
};

class Rigidbody : public Component {
 public:
  Rigidbody() = default;
  ~Rigidbody() override;

  // Settings (content sets them too).
  float Mass() const { return mass_; }
  void SetMass(float mass);  // positive and finite
  // Linear drag: each step the velocity is divided by (1 + drag * step). Never zeroes it.
  float Drag() const { return drag_; }
  void SetDrag(float drag);  // zero or more
  float AngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool UseGravity() const { return useGravity_; }
  // Turning gravity on wakes the body.
  void SetUseGravity(bool use);
  bool IsKinematic() const { return isKinematic_; }
  // Switches in place, keeping the pose; both velocities restart at zero.
  void SetIsKinematic(bool kinematic);
  RigidbodyConstraints Constraints() const { return constraints_; }
  // Zeroes the velocity along newly frozen axes.
  void SetConstraints(RigidbodyConstraints constraints);
  // Speed (m/s) below which a resting body falls asleep after the world's sleep delay
  // (PhysicsSettings::sleepDelay, 2 s by default; angular speed: 1.25 times this, in rad/s, and 5 times
  // that for a bone of a joint group, see touch_islands.h); 0 keeps it awake. Default 0.8 m/s.
  float SleepThreshold() const { return sleepThreshold_; }
  void SetSleepThreshold(float speed);

  // State. Velocity writes to a kinematic body are ignored (its velocity comes from its
  // motion); writes respect frozen axes and wake the body.
  glm::vec3 Velocity() const;
  void SetVelocity(const glm::vec3& velocity);
  glm::vec3 AngularVelocity() const;  // rad/s
  void SetAngularVelocity(const glm::vec3& velocity);
  // The body's pose; setting it teleports the body (and its transform) at once.
  glm::vec3 Position() const;
  void SetPosition(const glm::vec3& position);
  glm::quat Rotation() const;
  void SetRotation(const glm::quat& rotation);
  // Moves the body to the target in the next physics step: a kinematic body sweeps there
  // (pushing what it meets), a dynamic one is placed there keeping its velocity.
  void MovePosition(const glm::vec3& position);
  void MoveRotation(const glm::quat& rotation);
  // Ignored on a kinematic body; wakes a sleeping one.
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  static void Describe(TypeBuilder<Rigidbody>& type);

  void OnEnable() override;
  void OnDisable() override;
  void OnLayerChanged() override;

 private:
  friend class PhysicsWorld;
  bool Check(const glm::vec3& v, const char* what) const;
  // Settings written by content skip the setters' checks: refuse bad ones when enabled.
  void CheckSettings();

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  float sleepThreshold_ = 0.8f;
  // Where the world keeps it; a copy starts outside every world.
  struct Binding {
    PhysicsWorld* world = nullptr;
    detail::BodyRecord* record = nullptr;
  };
  RuntimeState<Binding> bound_;
};

}  // namespace engine
