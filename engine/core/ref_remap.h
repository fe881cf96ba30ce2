#pragma once
// RefRemap: maps the objects of a copied hierarchy (scene objects, transforms, components) to
// their copies, so that references inside a copy can be pointed into it.
//
// One is filled for every Instantiate, so it is a flat open-addressing table: no allocation
// per entry, one probe for most lookups.

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

class Object;

class RefRemap {
 public:
  // Room for `count` entries without growing.
  void Reserve(size_t count);
  // Maps `from` to `to`; a second Add of the same `from` replaces its copy.
  void Add(const Object* from, Object* to);
  // The copy of `from`, or null when `from` lies outside the copied hierarchy.
  Object* Find(const Object* from) const;
  size_t Size() const { return size_; }

 private:
  size_t SlotOf(const Object* key) const;
  void Rehash(size_t capacity);

  std::vector<std::pair<const Object*, Object*>> slots_;  // empty slots have a null key
  size_t size_ = 0;
};

}  // namespace engine
