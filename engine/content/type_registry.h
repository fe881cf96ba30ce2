#pragma once
// TypeRegistry: the component, asset and enum types content may name, by their short names.
//
//   engine::TypeRegistry registry;
//   registry.AddComponent<game::GameManager>();            // content name "GameManager"
//   registry.AddComponent<tavo::BaseInitializer>();        // abstract: content can ask for it
//   registry.AddAsset<game::Configs>();                    // {"type": "Configs", "fields": {...}}
//   registry.AddEnum<engine::Ease>("Ease");                // the names of EnumNames(Ease), enum_names.h
//
// AddComponent and AddAsset run T::Describe (type_builder.h) when T has one, and return the
// builder for fields added at the registration site. Names are unique across all types;
// registering a name or a type twice is a programmer error (std::logic_error). Each module
// registers the types and enumerations it declares, and nothing else.

#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/content/enum_names.h"
#include "engine/content/type_builder.h"
#include "engine/content/type_info.h"
#include "engine/core/component.h"

namespace engine {

class TypeRegistry {
 public:
  TypeRegistry();
  ~TypeRegistry();
  TypeRegistry(const TypeRegistry&) = delete;
  TypeRegistry& operator=(const TypeRegistry&) = delete;

  // A component class; `name` defaults to the class name without namespaces.
  template <typename T>
    requires std::is_base_of_v<Component, T>
  TypeBuilder<T> AddComponent(std::string name = {});

  // An asset class: any default-constructible class with a Describe (or fields added here).
  template <typename T>
    requires(!std::is_base_of_v<Component, T>)
  TypeBuilder<T> AddAsset(std::string name = {});

  // An enumeration with the names of its table (EnumNames(E), enum_names.h), in table order.
  template <NamedEnum E>
  void AddEnum(std::string name);
  // An enumeration without a table whose values 0 .. count-1 are named by ToName(E) (found by
  // ADL). Prefer a table: then parsing and printing read the same names.
  template <typename E>
    requires std::is_enum_v<E>
  void AddEnum(std::string name, int count);

  // Look-ups; null when absent.
  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  const TypeInfo* FindComponent(std::string_view name) const;
  const TypeInfo* FindAsset(std::string_view name) const;
  const EnumInfo* FindEnum(std::type_index type) const;
  // The registered type of a component: its own class, else its nearest registered base.
  const TypeInfo* TypeOf(const Component& component) const;
  // The registered name of a type, or its C++ name when it is not registered.
  std::string NameOf(std::type_index type) const;

  // Every registered type, in registration order.
  std::vector<const TypeInfo*> Types() const;
  // Every registered enumeration, in registration order.
  std::vector<const EnumInfo*> Enums() const { return enumOrder_; }

 private:
  TypeInfo& Add(TypeInfo info);
  void AddEnumInfo(EnumInfo info);

  std::deque<TypeInfo> types_;  // stable addresses
  std::unordered_map<std::string, TypeInfo*> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
  std::unordered_map<std::type_index, EnumInfo> enums_;  // node-based: addresses are stable
  std::vector<const EnumInfo*> enumOrder_;
};

template <typename T>
  requires std::is_base_of_v<Component, T>
TypeBuilder<T> TypeRegistry::AddComponent(std::string name) {
  ComponentType& componentType = ComponentTypeOf<T>();
  TypeInfo info;
  info.kind = TypeKind::Component;
  info.qualifiedName = componentType.qualifiedName;
  info.name = name.empty() ? componentType.name : std::move(name);
  info.type = std::type_index(typeid(T));
  info.componentType = &componentType;
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    info.makeComponent = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
  }
  info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
  info.objectOf = [](Component& c) -> void* { return static_cast<T*>(&c); };
  TypeBuilder<T> builder(Add(std::move(info)), true);
  if constexpr (Describable<T>) T::Describe(builder);
  return builder;
}

template <typename T>
  requires(!std::is_base_of_v<Component, T>)
TypeBuilder<T> TypeRegistry::AddAsset(std::string name) {
  TypeInfo info;
  info.kind = TypeKind::Asset;
  info.qualifiedName = detail::QualifiedNameOf<T>();
  info.name = name.empty() ? detail::ShortTypeName(info.qualifiedName) : std::move(name);
  info.type = std::type_index(typeid(T));
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    info.makeInstance = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
  }
  TypeBuilder<T> builder(Add(std::move(info)));
  if constexpr (Describable<T>) T::Describe(builder);
  return builder;
}

template <NamedEnum E>
void TypeRegistry::AddEnum(std::string name) {
  EnumInfo info;
  info.name = std::move(name);
  info.qualifiedName = detail::QualifiedNameOf<E>();
  info.type = std::type_index(typeid(E));
  for (const EnumName<E>& entry : EnumNamesOf<E>()) {
    info.values.emplace_back(std::string(entry.name), static_cast<int64_t>(entry.value));
  }
  AddEnumInfo(std::move(info));
}

template <typename E>
  requires std::is_enum_v<E>
void TypeRegistry::AddEnum(std::string name, int count) {
  EnumInfo info;
  info.name = std::move(name);
  info.qualifiedName = detail::QualifiedNameOf<E>();
  info.type = std::type_index(typeid(E));
  for (int i = 0; i < count; ++i) {
    const E value = static_cast<E>(i);
    info.values.emplace_back(std::string(ToName(value)), static_cast<int64_t>(i));
  }
  AddEnumInfo(std::move(info));
}

}  // namespace engine
