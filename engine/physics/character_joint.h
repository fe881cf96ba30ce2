#pragma once
// CharacterJoint: ties the Rigidbody on its own object to a connected body with a cone-twist
// joint, as ragdoll bones are tied. Twist turns about `Axis`; swing 1 about `SwingAxis`,
// swing 2 about the axis at right angles to both. Limits are in degrees; a span under about
// 3 degrees locks that motion. The joint's frame is fixed when the joint is made (at the first
// physics step after both bodies are enabled), from the bodies' poses at that moment.
//
// By default the two bodies do not collide with each other, nor does any pair of bodies linked
// through a chain of such joints (a ragdoll's bones). Destroying the joint, its body or
// the connected body at run time is safe in any order: a body that goes takes its joints first.
// A joint whose body or connected body is missing logs an error naming the object and the
// value, and stays inert until both exist.

#include <glm/vec3.hpp>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"
#include "engine/core/runtime_state.h"
#include "engine/core/ref.h"

namespace engine {

class PhysicsWorld;
class RefRemap;
class Rigidbody;
namespace detail {
struct JointRecord;
}

class CharacterJoint : public Component {
 public:
  CharacterJoint() = default;
  ~CharacterJoint() override;

  // Settings (content sets them too); changes apply when the joint is next made.
  const Ref<Rigidbody>& ConnectedBody() const { return connectedBody_; }
  void SetConnectedBody(Rigidbody* body);
  const glm::vec3& Anchor() const { return anchor_; }  // in the object's local space
  void SetAnchor(const glm::vec3& anchor);
  const glm::vec3& Axis() const { return axis_; }  // twist axis, local
  void SetAxis(const glm::vec3& axis);
  const glm::vec3& SwingAxis() const { return swingAxis_; }  // local
  void SetSwingAxis(const glm::vec3& axis);
  float LowTwistLimit() const { return lowTwistLimit_; }
  void SetLowTwistLimit(float degrees);
  float HighTwistLimit() const { return highTwistLimit_; }
  void SetHighTwistLimit(float degrees);
  float Swing1Limit() const { return swing1Limit_; }
  void SetSwing1Limit(float degrees);
  float Swing2Limit() const { return swing2Limit_; }
  void SetSwing2Limit(float degrees);
  bool EnableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool enable);

  // True while the joint acts in the world.
  bool IsConnected() const;

  // Points the connected body at its copy when the joint is copied with its hierarchy.
  void RemapRefs(const RefRemap& remap);

  static void Describe(TypeBuilder<CharacterJoint>& type);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  void SettingsChanged();
  // Settings written by content skip the setters' checks: refuse bad ones when enabled.
  void CheckSettings();

  Ref<Rigidbody> connectedBody_;
  glm::vec3 anchor_{0.0f};
  glm::vec3 axis_{1.0f, 0.0f, 0.0f};
  glm::vec3 swingAxis_{0.0f, 1.0f, 0.0f};
  float lowTwistLimit_ = -20.0f;
  float highTwistLimit_ = 70.0f;
  float swing1Limit_ = 40.0f;
  float swing2Limit_ = 40.0f;
  bool enableCollision_ = false;
  // Where the world keeps it; a copy starts outside every world.
  struct Binding {
    PhysicsWorld* world = nullptr;
    detail::JointRecord* record = nullptr;
  };
  RuntimeState<Binding> bound_;
};

}  // namespace engine
