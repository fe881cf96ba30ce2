#pragma once
// CachedPosition: a transform's world position for walks that read many transforms every frame
// while few of them move (the props of a level). The position is read again only when the
// transform's WorldVersion has moved on since the last read; otherwise the copy kept then is
// the same value Position() would give.
//
//   CachedPosition at(prop.transform());
//   if (at.Get().z < limit) ...

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/transform.h"

namespace engine {

class CachedPosition {
 public:
  explicit CachedPosition(const Transform& transform) : transform_(&transform) {}

  const Transform& transform() const { return *transform_; }

  // The transform must still exist.
  const glm::vec3& Get() {
    const uint64_t version = transform_->WorldVersion();
    if (version != version_) {
      position_ = transform_->Position();
      version_ = version;
    }
    return position_;
  }

 private:
  // A read makes the transform and every transform above it clean, so the first change to any
  // of them afterwards moves this transform's version on: an unchanged version is an unchanged
  // pose.
  static constexpr uint64_t kNeverRead = ~uint64_t{0};
  const Transform* transform_;
  uint64_t version_ = kNeverRead;
  glm::vec3 position_{0.0f};
};

}  // namespace engine
