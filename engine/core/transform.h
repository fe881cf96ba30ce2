#pragma once
// Transform: the position, rotation and scale of a scene object, local to its parent.
// The world is Y up, +Z forward, +X right (left-handed); Euler angles are degrees applied
// z, then x, then y. World values are cached and recomputed lazily after a change anywhere
// above; WorldVersion() changes whenever the world pose may have changed, so systems that
// mirror transforms (physics) can tell cheaply whether to sync.

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/object.h"

namespace engine {

class SceneObject;
class TransformChanges;

// The frame a rotation's axis is given in: the object's own axes, or the world's.
enum class Space { Self, World };

class Transform final : public Object {
 public:
  explicit Transform(SceneObject& owner);
  ~Transform() override;
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  const std::string& Name() const override;
  std::string_view TypeName() const override { return "Transform"; }
  SceneObject& object() const { return *owner_; }

  // Local pose, relative to the parent.
  const glm::vec3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const glm::vec3& p);
  const glm::quat& LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const glm::quat& q);
  const glm::vec3& LocalScale() const { return localScale_; }
  void SetLocalScale(const glm::vec3& s);
  glm::vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);

  // World pose.
  glm::vec3 Position() const;
  void SetPosition(const glm::vec3& p);
  glm::quat Rotation() const;
  void SetRotation(const glm::quat& q);
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);
  glm::vec3 EulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);
  // The world scale, exact without skew (an approximation under rotated non-uniform parents).
  glm::vec3 LossyScale() const;

  glm::vec3 Forward() const;
  glm::vec3 Right() const;
  glm::vec3 Up() const;
  // Turns the forward axis to face the world point.
  void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = {0, 1, 0});
  void Translate(const glm::vec3& worldDelta);
  // Turns the object by `degrees` about `axis`, an axis of its own frame (Self) or of the world
  // (World), in the same sense as the Euler angles. A zero or non-finite axis or angle leaves it.
  void Rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);

  const glm::mat4& LocalToWorldMatrix() const;
  glm::mat4 WorldToLocalMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const;  // rotation only
  glm::vec3 InverseTransformDirection(const glm::vec3& world) const;
  glm::vec3 TransformVector(const glm::vec3& local) const;  // rotation and scale

  // Hierarchy: the transform hierarchy is the scene-object hierarchy.
  Transform* Parent() const { return parent_; }
  // Re-parents; with worldPositionStays the world position, rotation and scale are kept,
  // otherwise the local ones. Null makes the object a root of its scene.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform& GetChild(int index) const;
  const std::vector<Transform*>& Children() const { return children_; }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  Transform& Root();
  // A direct child by name, or a path of names separated by '/'; null when absent.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;

  uint64_t WorldVersion() const { return worldVersion_; }

 private:
  friend class SceneObject;
  friend class Scene;
  friend class Engine;
  friend class TransformChanges;
  void Invalidate();
  void UpdateWorld() const;
  glm::quat ParentRotation() const;

  SceneObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;  // in sibling order; owned through the scene objects

  // The local pose and the change flags share the first cache lines: a write touches only them.
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  mutable bool dirty_ = true;
  uint64_t worldVersion_ = 0;
  // The system following this transform's changes (TransformChanges), how many watches it
  // holds, and the transform's place in its list (-1 when not listed).
  TransformChanges* watcher_ = nullptr;
  uint32_t watches_ = 0;
  int32_t listedAt_ = -1;

  mutable glm::mat4 world_{1.0f};
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

// Euler helpers in the engine's convention (degrees; z, then x, then y).
glm::quat QuatFromEuler(const glm::vec3& degrees);
// Angles in [0, 360).
glm::vec3 EulerFromQuat(const glm::quat& q);

}  // namespace engine
