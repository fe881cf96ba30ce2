/*
 * Links a collider component to its record in the physics world and works out its bounds and its
 * body from the transforms. OnEnable obtains the record and OnDisable gives it up; in between,
 * changes of shape or filtering mostly just set dirty flags on the record, its body and the world.
 * Without a record those changes are only stored in the component.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody.h"

namespace engine {

// A copy starts unregistered with the same settings.
Collider::~Collider() {
  // The derived part is already destroyed here, so unregistering must not call Shape(), which is
  // pure virtual in this class.
  if (bound_->record != nullptr) bound_->world->impl_->UnregisterCollider(*bound_->record);
}

void Collider::SetIsTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  // Set before the collider is registered again, so that RegisterCollider sees the new value. The
  // old record is given up first, and the pointer then takes the new one.
  isTrigger_ = trigger;
  if (bound_->record == nullptr) return;
  bound_->world->impl_->UnregisterCollider(*bound_->record);
  bound_->record = bound_->world->impl_->RegisterCollider(*this);
}

engine::Bounds Collider::Bounds() const {
  const ColliderShape s = Shape();
  const Transform& t = transform();
  const glm::mat4& m = t.LocalToWorldMatrix();
  engine::Bounds bounds;
  bounds.center = glm::vec3(m * glm::vec4(s.center, 1.0f));
  // A mirrored object has negative scale; sizes need its magnitude.
  const glm::vec3 scale = glm::abs(t.LossyScale());
  switch (s.type) {
    case ColliderShape::Type::Box: {
      const glm::vec3 half = glm::abs(s.size) * 0.5f;
      // The matrix columns already carry the scale. Summing their absolute values gives the box
      // around the turned box: half sizes (1, 0.5, 0.5) turned 45 degrees about y reach 0.707 +
      // 0.354 = 1.06 along x.
      bounds.extents = glm::abs(glm::vec3(m[0])) * half.x + glm::abs(glm::vec3(m[1])) * half.y +
                       glm::abs(glm::vec3(m[2])) * half.z;
      break;
    }
    case ColliderShape::Type::Sphere:
      bounds.extents = glm::vec3(std::abs(s.radius) * std::max({scale.x, scale.y, scale.z}));
      break;
    case ColliderShape::Type::Capsule: {
      const int axis = std::clamp(s.direction, 0, 2);
      // The remainders pick the two other axes: for y (1) they are z (2) and x (0).
      const float radius = std::abs(s.radius) * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
      // Never less than the radius, so the core's half length below cannot go negative. With
      // radius 0.5, height 2 and scale (1, 2, 1), half is 2 and the core reaches 1.5 each way;
      // upright, the extents are (0.5, 2, 0.5).
      const float half = std::max(std::abs(s.height) * scale[axis] * 0.5f, radius);
      glm::vec3 along(0.0f);
      along[axis] = 1.0f;
      const glm::vec3 direction = t.Rotation() * along;
      bounds.extents = glm::abs(direction) * (half - radius) + glm::vec3(radius);
      break;
    }
  }
  return bounds;
}

Rigidbody* Collider::AttachedRigidbody() const {
  // The walk starts at the collider's own object and passes over disabled bodies, so an enabled
  // one further up can still be found.
  for (const Transform* t = &transform(); t != nullptr; t = t->Parent()) {
    for (auto& component : t->object().Components()) {
      if (auto* body = dynamic_cast<Rigidbody*>(component.get()); body && body->IsActiveAndEnabled()) return body;
    }
  }
  return nullptr;
}

const std::string& Collider::Tag() const { return object().Tag(); }

bool Collider::CompareTag(std::string_view tag) const { return object().CompareTag(tag); }

void Collider::OnEnable() {
  bound_->world = engine().GetSystem<PhysicsWorld>();
  if (bound_->world != nullptr) bound_->record = bound_->world->impl_->RegisterCollider(*this);
}

void Collider::OnDisable() {
  if (bound_->record == nullptr) return;
  bound_->world->impl_->UnregisterCollider(*bound_->record);
  bound_->record = nullptr;
}

void Collider::SetExcludeLayers(std::vector<std::string> layers) {
  excludeLayers_ = std::move(layers);
  if (bound_->record == nullptr) return;
  // The mask is worked out from the names here; FilterChanged only sets flags and would leave the
  // old mask in place.
  bound_->record->excludeMask = bound_->world->impl_->ExcludeMaskOf(*this);
  FilterChanged();
}

void Collider::OnLayerChanged() { FilterChanged(); }

void Collider::FilterChanged() {
  if (bound_->record == nullptr) return;
  // Every collider filters by its own layer; a member of a body's shape through its body.
  auto* record = bound_->record;
  // A collider with a standalone object of its own takes the other branch, even when it also has a
  // body.
  if (record->standalone == nullptr && record->body != nullptr) {
    record->body->world.filterDirty = true;
    record->body->childFiltersDirty = true;
  } else {
    record->world.filterDirty = true;
  }
  bound_->world->impl_->structureDirty = true;
}

void Collider::ShapeChanged() {
  if (bound_->record == nullptr) return;
  // The record is marked in either case; a collider that is part of its body's shape marks the
  // body too.
  bound_->record->shapeDirty = true;
  if (bound_->record->body != nullptr && bound_->record->standalone == nullptr) bound_->record->body->shapeDirty = true;
  bound_->world->impl_->MarkUnsynced(*bound_->record);
  bound_->world->impl_->structureDirty = true;
}

}  // namespace engine
