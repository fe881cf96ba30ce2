/*
 * Looks up a described type's members and bases, and moves whole objects between JSON and memory
 * by running the functions stored in each field's description. Reading is driven by the JSON's
 * keys, so a field absent from the text is left untouched; writing and remapping walk the field
 * list.
 */
#include "engine/content/type_info.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/content/field_codec.h"
#include "engine/content/field_reader.h"
#include "engine/core/component.h"
#include "engine/core/message_text.h"

namespace engine {

// Searches from the end: a derived type that calls Base first has its own fields after the
// inherited ones, so a name described again resolves to the derived field.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
    if (it->name == fieldName) return &*it;
  }
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
  for (auto it = methods.rbegin(); it != methods.rend(); ++it) {
    if (it->name == methodName) return &*it;
  }
  return nullptr;
}

bool TypeInfo::IsA(std::type_index other) const {
  if (other == type) return true;
  // One flat pass is enough, because TypeBuilder::Base also appends the base's own bases to this
  // list.
  for (const BaseInfo& b : bases) {
    if (b.type == other) return true;
  }
  return false;
}

const void* TypeInfo::Upcast(const void* object, std::type_index other) const {
  if (other == type) return object;
  for (const BaseInfo& b : bases) {
    if (b.type == other) return b.upcast(object);
  }
  return nullptr;
}

// The values come from a freshly made object, so they are whatever its construction leaves; a type
// with no maker function gives JSON null.
nlohmann::json TypeInfo::Defaults() const {
  if (kind == TypeKind::Component) {
    if (!makeComponent) return nullptr;
    std::unique_ptr<Component> c = makeComponent();
    return WriteFields(*this, objectOf(*c));
  }
  if (!makeInstance) return nullptr;
  std::shared_ptr<void> instance = makeInstance();
  return WriteFields(*this, instance.get());
}

std::optional<int64_t> EnumInfo::ValueOf(std::string_view valueName) const {
  for (const auto& [n, v] : values) {
    if (n == valueName) return v;
  }
  return std::nullopt;
}

bool ReadFields(FieldReader& reader, const JsonValue& fields, const TypeInfo& info, void* object) {
  if (!fields.IsObject()) {
    codec::FailExpected(reader, "an object of fields", fields);
    return false;
  }
  const size_t before = reader.Faults().size();
  for (const JsonMember& m : fields.Members()) {
    FieldReader::Scope scope(reader, m.key);
    const FieldInfo* field = info.FindField(m.key);
    if (field == nullptr) {
      // Carries on after an unknown key, so the remaining members are still read and their faults
      // reported too.
      reader.Fail(fmt::format("no field \"{}\" in {}", MessageText(m.key), info.name));
      continue;
    }
    field->read(reader, m.value, object);
  }
  return reader.Faults().size() == before;
}

nlohmann::json WriteFields(const TypeInfo& info, const void* object) {
  nlohmann::json out = nlohmann::json::object();
  for (const FieldInfo& f : info.fields) {
    // When two fields share a name the later one overwrites the earlier, in agreement with
    // FindField.
    if (f.write) out[f.name] = f.write(object);
  }
  return out;
}

void RemapFields(const TypeInfo& info, void* object, const RefRemap& remap) {
  for (const FieldInfo& f : info.fields) {
    if (f.remap) f.remap(object, remap);
  }
}

}  // namespace engine
