/*
 * Keeps a local pose per scene object and derives the world pose from it and the parent chain on
 * demand. Setters for world values convert to local ones through the parent, and changes to the
 * local pose or the parent end in Invalidate, which marks the transform and its descendants dirty
 * and raises their versions. Readers of world values go through LocalToWorldMatrix or UpdateWorld,
 * which refresh the cached matrix and rotation, ancestors first. Code that writes the local fields
 * directly must call Invalidate afterwards, or readers keep getting the old cache.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/error.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform_changes.h"

namespace engine {

namespace {
constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kRadToDeg = 57.29577951308232f;

// Brings an angle into [0, 360). fmod keeps the sign of its input, so -90 stays -90 and becomes
// 270 here. The second test is needed because a tiny negative such as -1e-9 plus 360 rounds to
// exactly 360 in a float, and must become 0.
float Wrap360(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r < 0.0f) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  return r;
}
}  // namespace

glm::quat QuatFromEuler(const glm::vec3& degrees) {
  const glm::quat qx = glm::angleAxis(degrees.x * kDegToRad, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(degrees.y * kDegToRad, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(degrees.z * kDegToRad, glm::vec3(0, 0, 1));
  // Applied to a vector: z first, then x, then y.
  return qy * qx * qz;
}

// The result is one of several equal descriptions, not necessarily the angles the rotation was
// built from: x comes from asin and so lies within 90 degrees of level, and (120, 0, 0) comes back
// as about (60, 180, 180). The input is normalized first because the matrix entries are sines and
// cosines only for a unit quaternion.
glm::vec3 EulerFromQuat(const glm::quat& qIn) {
  const glm::quat q = glm::normalize(qIn);
  // R = Ry * Rx * Rz; read the angles back from the rotation matrix.
  const glm::mat3 m = glm::mat3_cast(q);
  // m[col][row]; element (row 1, col 2) = -sin(x).
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y;
  float z;
  // Away from the poles cos(x) is a common positive factor of both atan2 arguments and cancels
  // out. Near x = 90 or 270 it goes to zero and the quotients lose their meaning; there y and z
  // turn about the same axis, so (90, 30, 10) reads back as (90, 20, 0).
  if (std::abs(sx) < 0.9999995f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put the whole yaw into y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {Wrap360(x * kRadToDeg), Wrap360(y * kRadToDeg), Wrap360(z * kRadToDeg)};
}

Transform::Transform(SceneObject& owner) : Object(owner.LifeToken()), owner_(&owner) {}

Transform::~Transform() {
  if (watcher_ != nullptr) {
    // Folds however many watches are still held into one, so that the single Unwatch call below
    // stands for all of them before the transform goes away.
    watches_ = 1;
    watcher_->Unwatch(*this);
  }
}

const std::string& Transform::Name() const { return owner_->Name(); }

// The watcher is told before the early return, so a transform that is already dirty is still
// listed; listedAt_ keeps it from being added twice. On that early return only this transform's
// version rises, since its descendants are already marked.
void Transform::Invalidate() {
  // Every new version is listed for the watcher, so that it never misses one.
  if (watcher_ != nullptr && listedAt_ < 0) watcher_->Add(*this);
  // Invariant: a dirty transform has only dirty descendants, so the walk stops there.
  if (dirty_) {
    ++worldVersion_;
    return;
  }
  dirty_ = true;
  ++worldVersion_;
  for (Transform* child : children_) child->Invalidate();
}

// Const because it changes only the mutable cache. The local matrix applies scale, then rotation,
// then translation. The rotation is carried along separately, as it cannot be read straight from a
// matrix that also holds scale.
void Transform::UpdateWorld() const {
  if (!dirty_) return;
  glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(glm::mat4(1.0f), localScale_);
  if (parent_ != nullptr) {
    world_ = parent_->LocalToWorldMatrix() * local;
    // Reading the parent's field directly is valid only after the LocalToWorldMatrix call above,
    // which has just refreshed it.
    worldRotation_ = parent_->worldRotation_ * localRotation_;
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
}

glm::quat Transform::ParentRotation() const {
  return parent_ ? parent_->Rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  Invalidate();
}

void Transform::SetLocalRotation(const glm::quat& q) {
  localRotation_ = glm::normalize(q);
  Invalidate();
}

void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  Invalidate();
}

glm::vec3 Transform::LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

glm::vec3 Transform::Position() const {
  const glm::mat4& m = LocalToWorldMatrix();
  return glm::vec3(m[3]);
}

void Transform::SetPosition(const glm::vec3& p) {
  if (parent_ == nullptr) {
    SetLocalPosition(p);
  } else {
    // The inverse of the parent's matrix also undoes its scale: under an unrotated parent at x =
    // 10 with scale 2, world x = 16 becomes local x = 3.
    SetLocalPosition(glm::vec3(parent_->WorldToLocalMatrix() * glm::vec4(p, 1.0f)));
  }
}

glm::quat Transform::Rotation() const {
  UpdateWorld();
  return worldRotation_;
}

// World rotation is parent * local, so local is inverse(parent) * world; the order of the factors
// matters.
void Transform::SetRotation(const glm::quat& q) { SetLocalRotation(glm::inverse(ParentRotation()) * q); }

// The two calls do not depend on each other's order, since each converts through the parent alone.
// Each one raises the version.
void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  SetPosition(p);
  SetRotation(q);
}

glm::vec3 Transform::EulerAngles() const { return EulerFromQuat(Rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }

glm::vec3 Transform::LossyScale() const {
  // Express the world linear part in the object's own rotated frame and read its diagonal.
  const glm::mat3 linear(LocalToWorldMatrix());
  // Undoing the world rotation leaves the scale on the diagonal; a skew would show up off the
  // diagonal and is dropped.
  const glm::mat3 inRotationFrame = glm::mat3_cast(glm::inverse(Rotation())) * linear;
  return {inRotationFrame[0][0], inRotationFrame[1][1], inRotationFrame[2][2]};
}

glm::vec3 Transform::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0, 1, 0); }

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
  const glm::vec3 dir = worldPoint - Position();
  // A target closer than about 1e-6 units gives no usable direction, and normalizing it could
  // yield NaN, so the rotation is left as it is.
  if (glm::dot(dir, dir) < 1e-12f) return;
  const glm::vec3 f = glm::normalize(dir);
  glm::vec3 r = glm::cross(worldUp, f);
  // Looking along worldUp makes the cross product vanish, so another reference axis stands in.
  // Facing straight up with the default up, f = (0, 1, 0) gives r = (-1, 0, 0) and u = (0, 0, 1).
  if (glm::dot(r, r) < 1e-12f) r = glm::cross(glm::vec3(0, 0, 1), f);
  r = glm::normalize(r);
  const glm::vec3 u = glm::cross(f, r);
  SetRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

void Transform::Translate(const glm::vec3& worldDelta) { SetPosition(Position() + worldDelta); }

void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
  const float length = glm::length(axis);
  // Written as !(length > 0) next to the finite tests, so that zero, NaN and infinite axes are all
  // turned away before the division by length.
  if (!std::isfinite(degrees) || !std::isfinite(length) || !(length > 0.0f)) return;
  const glm::quat turn = glm::angleAxis(degrees * kDegToRad, axis / length);
  // The side of the multiplication picks the frame: a turn on the right acts before the existing
  // rotation, about the object's own axis, and one on the left acts after it, about the world's.
  if (space == Space::Self) {
    SetLocalRotation(glm::normalize(localRotation_ * turn));
  } else {
    SetRotation(glm::normalize(turn * Rotation()));
  }
}

const glm::mat4& Transform::LocalToWorldMatrix() const {
  if (dirty_) {
    // Parents first: UpdateWorld reads the parent's cached matrix.
    if (parent_ != nullptr) parent_->LocalToWorldMatrix();
    UpdateWorld();
  }
  return world_;
}

glm::mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  // With w = 1 the translation is applied; TransformVector uses w = 0 to leave it out.
  return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(WorldToLocalMatrix() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return Rotation() * local; }

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
  return glm::inverse(Rotation()) * world;
}

glm::vec3 Transform::TransformVector(const glm::vec3& local) const {
  return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 0.0f));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // The new parent must not lie below this transform, since a cycle would make the walks up
  // parent_ endless.
  if (parent != nullptr && (parent == this || parent->IsChildOf(*this))) {
    throw ScriptError("Cannot make " + owner_->DisplayName() + " a child of itself or of its own descendant");
  }
  // The world pose has to be read before Reparent, while the old parent chain still determines it.
  const glm::vec3 worldPos = Position();
  const glm::quat worldRot = Rotation();
  const glm::mat3 worldLinear(LocalToWorldMatrix());

  owner_->Reparent(parent ? &parent->object() : nullptr);

  if (worldPositionStays) {
    glm::quat localRot = worldRot;
    glm::vec3 localPos = worldPos;
    glm::vec3 localScale;
    if (parent_ != nullptr) {
      localRot = glm::normalize(glm::inverse(parent_->Rotation()) * worldRot);
      localPos = glm::vec3(parent_->WorldToLocalMatrix() * glm::vec4(worldPos, 1.0f));
      // Local linear part = inverse(parent linear) * world linear = R_local * S_local.
      const glm::mat3 localLinear = glm::inverse(glm::mat3(parent_->LocalToWorldMatrix())) * worldLinear;
      // Taking the rotation out leaves the scale on the diagonal: world scale 6 moved under an
      // unrotated parent of scale 2 gives local scale 3. Skew cannot be held in a local scale and
      // is lost.
      const glm::mat3 scaleMatrix = glm::mat3_cast(glm::inverse(localRot)) * localLinear;
      localScale = {scaleMatrix[0][0], scaleMatrix[1][1], scaleMatrix[2][2]};
    } else {
      const glm::mat3 scaleMatrix = glm::mat3_cast(glm::inverse(worldRot)) * worldLinear;
      localScale = {scaleMatrix[0][0], scaleMatrix[1][1], scaleMatrix[2][2]};
    }
    // Written directly rather than through the setters, so that the one Invalidate below covers
    // all three.
    localPosition_ = localPos;
    localRotation_ = localRot;
    localScale_ = localScale;
  }
  dirty_ = false;  // force the walk below to reach every descendant
  // Needed even when the local pose is untouched, because a new parent changes the world pose.
  Invalidate();
}

Transform& Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) {
    throw ScriptError("Transform child out of bounds: index " + std::to_string(index) + " of " +
                      std::to_string(ChildCount()) + " on " + owner_->DisplayName());
  }
  return *children_[static_cast<size_t>(index)];
}

int Transform::SiblingIndex() const { return owner_->SiblingIndexInternal(); }

void Transform::SetSiblingIndex(int index) { owner_->SetSiblingIndexInternal(index); }

// Passes an index far above any realistic child count and relies on the owner to take it as the
// last place.
void Transform::SetAsLastSibling() { owner_->SetSiblingIndexInternal(1 << 30); }

Transform& Transform::Root() {
  Transform* t = this;
  while (t->parent_ != nullptr) t = t->parent_;
  return *t;
}

// Goes down one name per step and takes the first match in sibling order without backtracking:
// with two children "a", "a/b" searches only the first. An empty path returns this transform, and
// a trailing '/' is ignored, so "a/" finds "a".
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* child : current->children_) {
      if (child->Name() == name) {
        next = child;
        break;
      }
    }
    if (next == nullptr) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(current);
}

// Counts a transform as a child of itself, as the walk starts at `this`.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

}  // namespace engine
