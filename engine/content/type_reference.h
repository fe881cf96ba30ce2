#pragma once
// The content reference: everything a registry lets content name, made from the registry itself
// so that it cannot go stale (`tornado --list-types`, docs/content-reference.md).
//
// Sections, each in registration order (the engine's modules, then the SDK's, then the game's;
// app::RegisterModuleTypes): components, assets, value types (structs read inline, in the order
// fields first name them) and enumerations. Per type: its C++ name, its nearest registered base,
// whether it is abstract and which registered types derive from it directly; its fields in
// Describe order (inherited ones included) with their JSON form and the default a fresh
// instance has (absent for abstract types and fields the codec cannot write); its events
// (BoundEvent fields) with the argument types they raise with; its bindable methods with their
// parameter types and whether a binding may fix them with "args". Per enumeration: its names
// and values in table order.
//
// The same registry always gives the same text: nothing depends on addresses or hashing.

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class TypeRegistry;

// {"components": [...], "assets": [...], "values": [...], "enums": [...]}.
nlohmann::json TypeReferenceJson(const TypeRegistry& registry);

// The same document as Markdown, the form docs/content-reference.md keeps.
std::string TypeReferenceMarkdown(const TypeRegistry& registry);

}  // namespace engine
