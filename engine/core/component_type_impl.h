#pragma once
// Template part of component_type.h; included at the end of component.h, where Component is complete.

#include <concepts>

namespace engine {
namespace detail {


template <typename T>
constexpr uint32_t HooksOf() {
  uint32_t hooks = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) hooks |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) hooks |= kHookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) hooks |= kHookLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>)
    hooks |= kHookTriggerEnter;
  if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)>)
    hooks |= kHookCollisionEnter;
  if constexpr (!std::is_same_v<decltype(&T::OnApplicationPause), void (Component::*)(bool)>)
    hooks |= kHookAppPause;
  if constexpr (!std::is_same_v<decltype(&T::OnApplicationQuit), void (Component::*)()>) hooks |= kHookAppQuit;
  return hooks;
}

}  // namespace detail

template <typename T>
ComponentType& ComponentTypeOf() {
  static_assert(std::derived_from<T, Component>, "ComponentTypeOf needs a Component type");
  // Templates and Instantiate copy components with the copy constructor: a component that has
  // none would load and then fail when it is copied.
  static_assert(std::is_abstract_v<T> || std::is_copy_constructible_v<T>,
                "a component must be copy-constructible: keep move-only or per-copy run-time state in "
                "engine::RuntimeState<T> (engine/core/runtime_state.h) instead of deleting or writing the copy "
                "constructor");
  static ComponentType type = [] {
    ComponentType t;
    t.qualifiedName = detail::QualifiedTypeName(detail::PrettyName<T>());
    t.name = detail::ShortTypeName(t.qualifiedName);
    t.type = std::type_index(typeid(T));
    t.hooks = detail::HooksOf<T>();
    if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>) {
      t.clone = [](const Component& source) -> std::unique_ptr<Component> {
        return std::make_unique<T>(static_cast<const T&>(source));
      };
    }
    return t;
  }();
  return type;
}

}  // namespace engine
