#pragma once
// PropSet: a set of props that is walked in the order the props were added, so that runs are
// reproducible (a pointer-hashed set would walk in address order). Add, Remove and Contains
// are constant time; a prop whose object has died stays in the set until it is removed, and
// walks test each entry before use.
// The index is keyed by the Ref's identity, never reused, so a new prop made where a dead one
// lay is never mistaken for it.

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"

namespace game {

class Prop;

class PropSet {
 public:
  PropSet() = default;
  // Copies rebuild the index over their own list.
  PropSet(const PropSet& other);
  PropSet& operator=(const PropSet& other);
  PropSet(PropSet&& other) noexcept;
  PropSet& operator=(PropSet&& other) noexcept;

  // False when the prop was already there (nothing changes).
  bool Add(const engine::Ref<Prop>& prop);
  // False when the prop was not there.
  bool Remove(const engine::Ref<Prop>& prop);
  bool Contains(const engine::Ref<Prop>& prop) const;
  size_t size() const { return order_.size(); }
  bool empty() const { return order_.empty(); }
  void clear();

  // Changes whenever the entries may have changed (an add, a remove, a clear, an assignment),
  // and is never the same for two sets: a walker that keeps its own copy of the entries knows
  // from it when to take the copy again.
  uint64_t Stamp() const { return stamp_; }

  // A copy of the entries, in insertion order: for walks that may change the set.
  std::vector<engine::Ref<Prop>> Snapshot() const;
  std::list<engine::Ref<Prop>>::const_iterator begin() const { return order_.begin(); }
  std::list<engine::Ref<Prop>>::const_iterator end() const { return order_.end(); }

 private:
  std::list<engine::Ref<Prop>> order_;
  std::unordered_map<engine::Ref<Prop>, std::list<engine::Ref<Prop>>::iterator> index_;
  uint64_t stamp_ = NextStamp();

  static uint64_t NextStamp() { return ++lastStamp_; }
  static inline uint64_t lastStamp_ = 0;
};

}  // namespace game
