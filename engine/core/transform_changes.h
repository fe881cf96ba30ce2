#pragma once
// TransformChanges: the transforms a system mirrors (physics) whose world pose may have changed
// since the system last took them. A watched transform is listed at its first change after a
// take, its descendants with it (their world poses change too), so that the system visits what
// moved instead of everything it mirrors. A transform destroyed or unwatched while listed
// leaves the list.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Transform;

class TransformChanges {
 public:
  // Every watch must have ended before the list goes.
  TransformChanges() = default;
  ~TransformChanges() { assert(watched_ == 0); }
  TransformChanges(const TransformChanges&) = delete;
  TransformChanges& operator=(const TransformChanges&) = delete;

  // Starts and stops following a transform. Watches nest: a transform is followed until each
  // Watch has had its Unwatch. A transform follows one TransformChanges at a time.
  void Watch(Transform& transform);
  void Unwatch(Transform& transform);

  // Lists a watched transform as changed (once until the next take): one to look at again.
  void Add(Transform& transform);
  bool Listed(const Transform& transform) const;
  // Takes a listed transform off the list: for a system that took in its change another way.
  void Drop(Transform& transform);
  bool Empty() const { return live_ == 0; }
  // Moves the listed transforms into `out` (cleared first) in the order they were listed; the
  // list starts afresh.
  void Take(std::vector<Transform*>& out);

 private:
  friend class Transform;
  void Forget(Transform& transform);  // a listed transform goes: its entry is cleared

  std::vector<Transform*> listed_;  // null where a listed transform went
  size_t live_ = 0;                  // entries of listed_ that are not null
  size_t watched_ = 0;               // transforms watched
};

}  // namespace engine
