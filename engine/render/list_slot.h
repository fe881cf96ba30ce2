#pragma once
// ListSlot: a component's place in a system's dense list of components (the render system's
// renderers, labels, lights and cameras; the camera system's virtual cameras). A copy of the
// component is in no list yet, so the place is run-time state: a copy starts unlisted.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/core/runtime_state.h"

namespace engine::detail {

struct ListPlace {
  int index = -1;  // -1: not listed
  bool Listed() const { return index >= 0; }
};
using ListSlot = RuntimeState<ListPlace>;

// Appends the item unless it is listed already.
template <typename T>
void AddToList(std::vector<T*>& list, T& item, detail::ListSlot& slot) {
  if (slot->Listed()) return;
  slot->index = static_cast<int>(list.size());
  list.push_back(&item);
}

// For lists whose order does not matter: the last entry takes the item's place, O(1).
template <typename T>
void RemoveSwappingLast(std::vector<T*>& list, T& item, detail::ListSlot& slot, detail::ListSlot T::*slotOf) {
  if (!slot->Listed()) return;
  const auto index = static_cast<std::size_t>(slot->index);
  if (index < list.size() && list[index] == &item) {
    T* last = list.back();
    list[index] = last;
    (last->*slotOf)->index = static_cast<int>(index);
    list.pop_back();
  }
  slot->index = -1;
}

// For lists whose first entry wins (lights, cameras): the rest keep the order of enabling.
template <typename T>
void RemoveKeepingOrder(std::vector<T*>& list, T& item, detail::ListSlot& slot, detail::ListSlot T::*slotOf) {
  if (!slot->Listed()) return;
  auto it = std::find(list.begin(), list.end(), &item);
  if (it != list.end()) {
    it = list.erase(it);
    for (; it != list.end(); ++it) --((*it)->*slotOf)->index;
  }
  slot->index = -1;
}

}  // namespace engine::detail
