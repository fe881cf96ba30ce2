#pragma once
// What the type registry knows about a registered type: how to make one, its base types, its
// fields (each with its JSON form, its reader and, where the codec can, its writer) and, for
// components, the methods content can bind events to.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class BoundArguments;
class Component;
class FieldReader;
class JsonValue;
class RefRemap;
struct ComponentType;
struct TypeInfo;

enum class TypeKind {
  Component,  // made on scene objects
  Asset,      // loaded from a content file, shared read-only
  Value,      // a plain struct read inline as a JSON object
};

// A C++ type as the content reference shows it: its registered name when it has one (an enum,
// a component), else `text`.
struct TypeNameInfo {
  std::type_index type{typeid(void)};
  std::string text;  // the C++ name: "int", "engine::Ref<engine::SceneObject>"
};

struct FieldInfo {
  std::string name;
  std::string expected;  // the JSON form, as fault messages say it: "a number", "an array of 3 numbers"
  std::type_index type{typeid(void)};  // the field's C++ type
  // A BoundEvent field (content binds methods to it): the types it raises with, in order.
  bool isEvent = false;
  std::vector<TypeNameInfo> eventArguments;
  // A field of a value type (a struct with a Describe) or a list of them: that type.
  const TypeInfo* (*valueType)() = nullptr;
  // Reads the JSON value into the field of `object` (a pointer to the registered type).
  std::function<bool(FieldReader&, const JsonValue&, void* object)> read;
  // Writes the field's value; empty when the codec cannot write.
  std::function<nlohmann::json(const void* object)> write;
  // Points references inside a copied hierarchy at the copies; empty when the field holds none.
  std::function<void(void* object, const RefRemap&)> remap;
};

struct MethodInfo {
  std::string name;
  std::type_index signature{typeid(void)};  // typeid(void(P...)) of the parameter list
  std::string signatureText;                // "void(int)"
  std::vector<TypeNameInfo> parameters;
  // What a binding's "args" gives each parameter ("a string"); empty unless bindArguments is set.
  std::vector<std::string> argumentForms;
  // A const std::function<void(Component&, P...)> that calls the method on a component.
  std::shared_ptr<const void> invoker;
  // Reads a binding's "args" (a JSON array, one value per parameter) into a call with those
  // arguments; null after a fault. Empty when a parameter is of a type content cannot give.
  std::function<std::shared_ptr<const BoundArguments>(FieldReader&, const JsonValue& args, const Component& target)>
      bindArguments;
};

struct BaseInfo {
  std::type_index type{typeid(void)};
  std::function<const void*(const void*)> upcast;  // from the registered type to this base
};

struct TypeInfo {
  TypeKind kind = TypeKind::Value;
  std::string name;           // the name content uses: "GameManager"
  std::string qualifiedName;  // the C++ name: "game::GameManager"
  std::type_index type{typeid(void)};
  std::vector<BaseInfo> bases;  // every registered ancestor, nearest first
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;

  // Components.
  const ComponentType* componentType = nullptr;
  std::function<std::unique_ptr<Component>()> makeComponent;  // empty for an abstract class
  bool (*isInstance)(const Component&) = nullptr;              // the component is one of these
  void* (*objectOf)(Component&) = nullptr;                     // the component as this type
  // Assets and values.
  std::function<std::shared_ptr<void>()> makeInstance;  // empty for an abstract class

  // The field or method of that name (a later one shadows an inherited one); null when none.
  const FieldInfo* FindField(std::string_view fieldName) const;
  const MethodInfo* FindMethod(std::string_view methodName) const;
  // The type is `other` or has it among its registered bases.
  bool IsA(std::type_index other) const;
  // `object` (of this type) seen as `other`; null when the type is no `other`.
  const void* Upcast(const void* object, std::type_index other) const;
  // The writable fields of a freshly made instance, by name: the C++ defaults in JSON form.
  // Null when the type cannot be made (abstract).
  nlohmann::json Defaults() const;
};

// A registered enumeration: its names and values, in the order given.
struct EnumInfo {
  std::string name;
  std::string qualifiedName;  // the C++ name: "engine::Ease"
  std::type_index type{typeid(void)};
  std::vector<std::pair<std::string, int64_t>> values;

  std::optional<int64_t> ValueOf(std::string_view valueName) const;
};

// Reads a JSON object of fields into `object` (a pointer to info's type): every key must name
// a field. False when a fault was found (all of them are recorded).
bool ReadFields(FieldReader& reader, const JsonValue& fields, const TypeInfo& info, void* object);
// Writes every writable field.
nlohmann::json WriteFields(const TypeInfo& info, const void* object);
// Remaps the references of every field that holds some.
void RemapFields(const TypeInfo& info, void* object, const RefRemap& remap);

}  // namespace engine
