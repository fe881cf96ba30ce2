/*
 * Each watched transform stores its own index in the list (listedAt_, -1 when off it), so listing,
 * testing and dropping need no search. Watch must come before Add, which ignores a transform
 * watched elsewhere or by nobody; the list does not own what it points to.
 */
#include "engine/core/transform_changes.h"

#include "engine/core/transform.h"

namespace engine {

void TransformChanges::Watch(Transform& transform) {
  assert(transform.watcher_ == nullptr || transform.watcher_ == this);
  if (transform.watches_++ > 0) return;
  transform.watcher_ = this;
  ++watched_;
}

void TransformChanges::Unwatch(Transform& transform) {
  if (transform.watcher_ != this || transform.watches_ == 0 || --transform.watches_ > 0) return;
  Forget(transform);
  transform.watcher_ = nullptr;
  --watched_;
}

void TransformChanges::Add(Transform& transform) {
  if (transform.watcher_ != this || transform.listedAt_ >= 0) return;
  transform.listedAt_ = static_cast<int32_t>(listed_.size());
  listed_.push_back(&transform);
  ++live_;
}

bool TransformChanges::Listed(const Transform& transform) const {
  return transform.watcher_ == this && transform.listedAt_ >= 0;
}

void TransformChanges::Drop(Transform& transform) {
  if (transform.watcher_ == this) Forget(transform);
}

void TransformChanges::Forget(Transform& transform) {
  if (transform.listedAt_ < 0) return;
  // Erasing would shift later entries away from their stored indices: with A, B, C listed,
  // dropping A leaves null, B at 1, C at 2.
  listed_[static_cast<size_t>(transform.listedAt_)] = nullptr;
  transform.listedAt_ = -1;
  --live_;
}

void TransformChanges::Take(std::vector<Transform*>& out) {
  out.clear();
  for (Transform* t : listed_) {
    if (t == nullptr) continue;
    t->listedAt_ = -1;
    out.push_back(t);
  }
  listed_.clear();
  live_ = 0;
}

}  // namespace engine
