#pragma once
// ComponentCast<T>(component): dynamic_cast<T*> for a component, remembered per component
// class, so that GetComponent<T> and its kin cost a lookup instead of a walk over the class
// hierarchy (a failed dynamic_cast walks all of it). A component whose class is not the one
// its ComponentType names (attached with another type) falls back to dynamic_cast.

#include <cstddef>
#include <type_traits>
#include <typeinfo>

#include "engine/core/component.h"

namespace engine {

namespace detail {
// 0, 1, 2, ...: one per target type, on first use (component_cast.cpp).
int NewCastSlot();
template <typename T>
int CastSlotOf() {
  static const int slot = NewCastSlot();
  return slot;
}
}  // namespace detail

template <typename T>
T* ComponentCast(Component* component) {
  if constexpr (std::is_base_of_v<std::remove_cv_t<T>, Component>) {
    return component;
  } else {
    if (component == nullptr) return nullptr;
    const ComponentType& type = component->Type();
    const int slot = detail::CastSlotOf<std::remove_cv_t<T>>();
    if (slot >= detail::CastCache::kSlots || std::type_index(typeid(*component)) != type.type) {
      return dynamic_cast<T*>(component);
    }
    std::atomic<int32_t>& known = type.casts.slots[static_cast<size_t>(slot)];
    int32_t value = known.load(std::memory_order_relaxed);
    if (value == 0) {
      T* found = dynamic_cast<T*>(component);
      if (found == nullptr) {
        value = detail::CastCache::kNotOne;
      } else {
        const std::ptrdiff_t offset = reinterpret_cast<const char*>(found) - reinterpret_cast<const char*>(component);
        if (offset <= -detail::CastCache::kOffsetBias + 1 || offset >= detail::CastCache::kOffsetBias) return found;
        value = static_cast<int32_t>(offset) + detail::CastCache::kOffsetBias;
      }
      known.store(value, std::memory_order_relaxed);
    }
    if (value == detail::CastCache::kNotOne) return nullptr;
    using Bytes = std::conditional_t<std::is_const_v<T>, const char, char>;
    return reinterpret_cast<T*>(reinterpret_cast<Bytes*>(component) + (value - detail::CastCache::kOffsetBias));
  }
}

template <typename T>
const T* ComponentCast(const Component* component) {
  return ComponentCast<const T>(const_cast<Component*>(component));
}

}  // namespace engine
