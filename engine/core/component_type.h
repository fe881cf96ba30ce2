#pragma once
// ComponentType: what the engine knows about a component class without a registry entry:
// its name, how to make and copy one, and which lifecycle hooks it overrides, so that the
// per-frame walks visit only components that have work there.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "engine/core/ref_remap.h"

namespace engine {

class Component;
class Object;

enum ComponentHook : uint32_t {
  kHookUpdate = 1u << 0,
  kHookFixedUpdate = 1u << 1,
  kHookLateUpdate = 1u << 2,
  kHookTriggerEnter = 1u << 3,
  kHookCollisionEnter = 1u << 4,
  kHookAppPause = 1u << 5,
  kHookAppQuit = 1u << 6,
};

namespace detail {
// What ComponentCast<T> (component_cast.h) found for one class, per T: 0 not asked yet,
// kNotOne not a T, else the offset of the T in the component plus kOffsetBias. A copy
// starts empty. Relaxed atomics: a cast seen twice finds the same answer.
struct CastCache {
  static constexpr int kSlots = 128;  // casts to T of a slot number past this are not remembered
  static constexpr int32_t kNotOne = 1;
  static constexpr int32_t kOffsetBias = 1 << 20;
  CastCache() = default;
  CastCache(const CastCache&) {}
  CastCache& operator=(const CastCache&) { return *this; }
  mutable std::array<std::atomic<int32_t>, kSlots> slots{};
};
}  // namespace detail

struct ComponentType {
  std::string name;           // "GameManager"
  std::string qualifiedName;  // "game::GameManager"
  std::type_index type{typeid(void)};
  uint32_t hooks = 0;
  std::function<std::unique_ptr<Component>(const Component&)> clone;
  // Set by the content registry for types whose fields hold references: points references
  // into a copied hierarchy at the copies.
  std::function<void(Component& copy, const RefRemap& remap)> remapRefs;
  detail::CastCache casts;

  bool Has(ComponentHook hook) const { return (hooks & hook) != 0; }
};

namespace detail {
std::string QualifiedTypeName(std::string_view prettyFunction);
std::string ShortTypeName(std::string_view qualified);

template <typename T>
std::string_view PrettyName() {
  return __PRETTY_FUNCTION__;
}
}  // namespace detail

// The one ComponentType of T, made on first use.
template <typename T>
ComponentType& ComponentTypeOf();

}  // namespace engine
