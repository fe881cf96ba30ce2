/*
 * Stores type and enumeration descriptions and answers look-ups by name or C++ type. The
 * registration templates end in Add or AddEnumInfo, which refuse duplicates before storing
 * anything. Types live in a deque that the name and type maps point into, so pointers handed out
 * stay valid while the registry lives and more types are added.
 */
#include "engine/content/type_registry.h"

#include <algorithm>

#include <fmt/format.h>

namespace engine {

TypeRegistry::TypeRegistry() = default;
TypeRegistry::~TypeRegistry() = default;

// The returned reference is to the stored entry, which AddComponent and AddAsset hand to the
// builder, so fields can still be added after registration.
TypeInfo& TypeRegistry::Add(TypeInfo info) {
  // Types and enumerations share one set of names, but byName_ holds only types, so enumerations
  // are searched separately.
  if (byName_.count(info.name) != 0 ||
      std::any_of(enumOrder_.begin(), enumOrder_.end(), [&](const EnumInfo* e) { return e->name == info.name; })) {
    throw std::logic_error(fmt::format("the content type name \"{}\" is registered twice", info.name));
  }
  if (byType_.count(info.type) != 0) {
    throw std::logic_error(fmt::format("the type {} is registered twice", info.qualifiedName));
  }
  TypeInfo& stored = types_.emplace_back(std::move(info));
  byName_[stored.name] = &stored;
  byType_[stored.type] = &stored;
  return stored;
}

void TypeRegistry::AddEnumInfo(EnumInfo info) {
  if (byName_.count(info.name) != 0 ||
      std::any_of(enumOrder_.begin(), enumOrder_.end(), [&](const EnumInfo* e) { return e->name == info.name; })) {
    throw std::logic_error(fmt::format("the content type name \"{}\" is registered twice", info.name));
  }
  for (size_t i = 0; i < info.values.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      // Both names and values must be unique: {"A", 0} and {"B", 0} throw.
      if (info.values[i].first == info.values[j].first || info.values[i].second == info.values[j].second) {
        throw std::logic_error(fmt::format("the enumeration \"{}\" has \"{}\" and \"{}\" for one name or value",
                                           info.name, info.values[j].first, info.values[i].first));
      }
    }
  }
  // Copies info instead of moving it, because the message below still needs its name.
  auto [it, added] = enums_.emplace(info.type, info);
  if (!added) throw std::logic_error(fmt::format("the enumeration \"{}\" is registered twice", info.name));
  enumOrder_.push_back(&it->second);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::FindComponent(std::string_view name) const {
  const TypeInfo* t = Find(name);
  return t != nullptr && t->kind == TypeKind::Component ? t : nullptr;
}

const TypeInfo* TypeRegistry::FindAsset(std::string_view name) const {
  const TypeInfo* t = Find(name);
  return t != nullptr && t->kind == TypeKind::Asset ? t : nullptr;
}

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) const {
  auto it = enums_.find(type);
  return it == enums_.end() ? nullptr : &it->second;
}

const TypeInfo* TypeRegistry::TypeOf(const Component& component) const {
  if (const TypeInfo* exact = Find(std::type_index(typeid(component)))) return exact;
  // An unregistered subclass: the registered class it derives from most deeply.
  const TypeInfo* best = nullptr;
  // The kind test comes first because isInstance is null for assets.
  for (const TypeInfo& t : types_) {
    if (t.kind != TypeKind::Component || !t.isInstance(component)) continue;
    // A match replaces best only if it derives from it. With A and B : A registered, an
    // unregistered C : B gives B in either registration order; among unrelated matches the first
    // stays.
    if (best == nullptr || t.IsA(best->type)) best = &t;
  }
  return best;
}

std::string TypeRegistry::NameOf(std::type_index type) const {
  if (const TypeInfo* t = Find(type)) return t->name;
  if (const EnumInfo* e = FindEnum(type)) return e->name;
  // The spelling is implementation-defined; GCC and Clang give a mangled name.
  return type.name();
}

std::vector<const TypeInfo*> TypeRegistry::Types() const {
  std::vector<const TypeInfo*> out;
  for (const TypeInfo& t : types_) out.push_back(&t);
  return out;
}

}  // namespace engine
