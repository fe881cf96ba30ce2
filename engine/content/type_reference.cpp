#include "engine/content/type_reference.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <typeindex>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/content/type_registry.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// C++ names as a reader writes them, not as the compiler spells them.
std::string Tidy(std::string text) {
  for (std::string_view spelled : {"std::__cxx11::basic_string<char>", "std::basic_string<char>"}) {
    for (size_t at = text.find(spelled); at != std::string::npos; at = text.find(spelled, at)) {
      text.replace(at, spelled.size(), "std::string");
    }
  }
  return text;
}

std::string DisplayName(const TypeRegistry& registry, const TypeNameInfo& type) {
  if (const TypeInfo* info = registry.Find(type.type)) return info->name;
  if (const EnumInfo* info = registry.FindEnum(type.type)) return info->name;
  return Tidy(type.text);
}

// Floats are written as doubles (0.1f as 0.10000000149011612): a double that is exactly a float
// is shown as that float's shortest text, which reads back to the same float.
void ShortenFloats(Json& value) {
  if (value.is_number_float()) {
    const double d = value.get<double>();
    const auto f = static_cast<float>(d);
    if (static_cast<double>(f) == d) value = std::strtod(fmt::format("{}", f).c_str(), nullptr);
  } else if (value.is_structured()) {
    for (Json& item : value) ShortenFloats(item);
  }
}

// The fields in Describe order; a field described again (a derived class shadowing its base's)
// keeps its first place and takes the later description, as TypeInfo::FindField does.
std::vector<const FieldInfo*> VisibleFields(const TypeInfo& type) {
  std::vector<const FieldInfo*> out;
  for (const FieldInfo& f : type.fields) {
    auto same = std::find_if(out.begin(), out.end(), [&](const FieldInfo* o) { return o->name == f.name; });
    if (same == out.end()) {
      out.push_back(&f);
    } else {
      *same = &f;
    }
  }
  return out;
}

std::vector<const MethodInfo*> VisibleMethods(const TypeInfo& type) {
  std::vector<const MethodInfo*> out;
  for (const MethodInfo& m : type.methods) {
    auto same = std::find_if(out.begin(), out.end(), [&](const MethodInfo* o) { return o->name == m.name; });
    if (same == out.end()) {
      out.push_back(&m);
    } else {
      *same = &m;
    }
  }
  return out;
}

class ReferenceBuilder {
 public:
  explicit ReferenceBuilder(const TypeRegistry& registry) : registry_(registry) {}

  Json Build() {
    Json components = Json::array();
    Json assets = Json::array();
    for (const TypeInfo* type : registry_.Types()) {
      (type->kind == TypeKind::Component ? components : assets).push_back(Describe(*type));
    }
    // Value types are found through the fields that read them, nested ones included.
    Json values = Json::array();
    for (size_t i = 0; i < values_.size(); ++i) values.push_back(Describe(*values_[i]));
    Json enums = Json::array();
    for (const EnumInfo* e : registry_.Enums()) {
      Json names = Json::array();
      for (const auto& [name, value] : e->values) names.push_back({{"name", name}, {"value", value}});
      enums.push_back({{"name", e->name}, {"cppName", Tidy(e->qualifiedName)}, {"values", std::move(names)}});
    }
    return {{"components", std::move(components)},
            {"assets", std::move(assets)},
            {"values", std::move(values)},
            {"enums", std::move(enums)}};
  }

 private:
  Json Describe(const TypeInfo& type) {
    const bool abstract = type.kind == TypeKind::Component ? !type.makeComponent : !type.makeInstance;
    Json base = nullptr;
    if (!type.bases.empty()) {
      if (const TypeInfo* b = registry_.Find(type.bases.front().type)) base = b->name;
    }
    Json derived = Json::array();
    for (const TypeInfo* other : registry_.Types()) {
      if (other != &type && !other->bases.empty() && other->bases.front().type == type.type) {
        derived.push_back(other->name);
      }
    }
    Json defaults = type.Defaults();
    ShortenFloats(defaults);

    Json fields = Json::array();
    Json events = Json::array();
    for (const FieldInfo* f : VisibleFields(type)) {
      if (f->isEvent) {
        Json arguments = Json::array();
        for (const TypeNameInfo& a : f->eventArguments) arguments.push_back(DisplayName(registry_, a));
        events.push_back({{"name", f->name}, {"arguments", std::move(arguments)}});
        continue;
      }
      Json field = {{"name", f->name}, {"form", f->expected}};
      if (const EnumInfo* e = registry_.FindEnum(f->type)) field["enum"] = e->name;
      if (f->valueType != nullptr) field["valueType"] = NoteValueType(*f->valueType());
      if (defaults.is_object() && defaults.contains(f->name)) field["default"] = defaults[f->name];
      fields.push_back(std::move(field));
    }

    Json methods = Json::array();
    for (const MethodInfo* m : VisibleMethods(type)) {
      Json parameters = Json::array();
      for (size_t i = 0; i < m->parameters.size(); ++i) {
        Json p = {{"type", DisplayName(registry_, m->parameters[i])}};
        if (i < m->argumentForms.size()) p["form"] = m->argumentForms[i];
        parameters.push_back(std::move(p));
      }
      const bool fixable = static_cast<bool>(m->bindArguments) && !m->parameters.empty();
      methods.push_back({{"name", m->name}, {"parameters", std::move(parameters)}, {"fixedArgs", fixable}});
    }

    return {{"name", type.name},       {"cppName", Tidy(type.qualifiedName)}, {"base", std::move(base)},
            {"abstract", abstract},    {"derived", std::move(derived)},       {"fields", std::move(fields)},
            {"events", std::move(events)}, {"methods", std::move(methods)}};
  }

  std::string NoteValueType(const TypeInfo& value) {
    if (std::find(values_.begin(), values_.end(), &value) == values_.end()) values_.push_back(&value);
    return value.name;
  }

  const TypeRegistry& registry_;
  std::vector<const TypeInfo*> values_;
};

// ---- Markdown ------------------------------------------------------------------------------------

std::string Anchor(const std::string& name) {
  std::string out;
  for (char c : name) {
    if ((c >= 'A' && c <= 'Z')) {
      out += static_cast<char>(c - 'A' + 'a');
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
      out += c;
    }
  }
  return out;
}

std::string Link(const std::string& name) { return fmt::format("[{}](#{})", name, Anchor(name)); }

// A table cell: pipes would end the cell.
std::string Cell(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '|') out += '\\';
    out += c;
  }
  return out;
}

std::string Code(const std::string& text) { return "`" + Cell(text) + "`"; }

std::string Joined(const Json& names, bool links) {
  std::string out;
  for (const Json& n : names) {
    if (!out.empty()) out += ", ";
    out += links ? Link(n.get<std::string>()) : Code(n.get<std::string>());
  }
  return out;
}

void AppendType(std::string& out, const Json& type) {
  const std::string& name = type["name"].get_ref<const std::string&>();
  out += fmt::format("### {}\n\n`{}`", name, type["cppName"].get<std::string>());
  if (!type["base"].is_null()) out += fmt::format(", derived from {}", Link(type["base"].get<std::string>()));
  out += ".";
  if (type["abstract"].get<bool>()) {
    out += " Abstract: content cannot make one, but a reference to one takes any type derived from it.";
  }
  if (!type["derived"].empty()) out += " Derived: " + Joined(type["derived"], true) + ".";
  out += "\n\n";

  if (type["fields"].empty() && type["events"].empty()) out += "No fields.\n\n";
  if (!type["fields"].empty()) {
    // An abstract type has no instance of its own to take defaults from.
    const bool defaults = !type["abstract"].get<bool>();
    out += defaults ? "| field | JSON form | default |\n|---|---|---|\n" : "| field | JSON form |\n|---|---|\n";
    for (const Json& f : type["fields"]) {
      std::string form = Cell(f["form"].get<std::string>());
      if (f.contains("enum")) form = fmt::format("one of {}, or a number", Link(f["enum"].get<std::string>()));
      if (f.contains("valueType")) form += fmt::format(" ({})", Link(f["valueType"].get<std::string>()));
      out += fmt::format("| `{}` | {} |", f["name"].get<std::string>(), form);
      if (defaults) out += " " + (f.contains("default") ? Code(f["default"].dump()) : std::string("—")) + " |";
      out += "\n";
    }
    out += "\n";
  }
  if (!type["events"].empty()) {
    out += "| event | raised with |\n|---|---|\n";
    for (const Json& e : type["events"]) {
      const std::string arguments = e["arguments"].empty() ? "nothing" : Joined(e["arguments"], false);
      out += fmt::format("| `{}` | {} |\n", e["name"].get<std::string>(), arguments);
    }
    out += "\n";
  }
  if (!type["methods"].empty()) {
    out += "| bindable method | parameters | fixed by \"args\" |\n|---|---|---|\n";
    for (const Json& m : type["methods"]) {
      std::string parameters;
      for (const Json& p : m["parameters"]) {
        if (!parameters.empty()) parameters += ", ";
        parameters += Code(p["type"].get<std::string>());
        if (p.contains("form")) parameters += " (" + Cell(p["form"].get<std::string>()) + ")";
      }
      out += fmt::format("| `{}` | {} | {} |\n", m["name"].get<std::string>(), parameters.empty() ? "none" : parameters,
                         m["fixedArgs"].get<bool>() ? "yes" : "no");
    }
    out += "\n";
  }
}

void AppendSection(std::string& out, std::string_view title, const Json& types) {
  if (types.empty()) return;
  out += fmt::format("## {}\n\n", title);
  for (const Json& type : types) AppendType(out, type);
}

std::string Names(const Json& types) {
  std::string out;
  for (const Json& t : types) {
    if (!out.empty()) out += ", ";
    out += Link(t["name"].get<std::string>());
  }
  return out;
}

}  // namespace

Json TypeReferenceJson(const TypeRegistry& registry) { return ReferenceBuilder(registry).Build(); }

std::string TypeReferenceMarkdown(const TypeRegistry& registry) {
  const Json reference = TypeReferenceJson(registry);
  std::string out =
      "# Content reference\n\n"
      "Every component, asset, value type and enumeration that content can name, with its fields, events\n"
      "and bindable methods. Generated from the type registry by `scripts/content-reference`\n"
      "(`tornado --list-types --format markdown`): change the code, then run the script; do not edit\n"
      "this file. Each section lists its types in registration order: the engine's modules, then the\n"
      "SDK's, then the game's. A default is what a fresh instance holds, in the field's JSON form; content\n"
      "that leaves a field out keeps it (a dash: a value the field cannot write back, such as an asset\n"
      "it holds). Events are written among the fields, as lists of bindings\n"
      "(`engine/content/bound_event.h`); a bindable method is what a binding may name.\n\n";
  const std::pair<const char*, const char*> sections[] = {
      {"components", "Components"}, {"assets", "Assets"}, {"values", "Value types"}, {"enums", "Enumerations"}};
  for (const auto& [key, title] : sections) {
    if (!reference[key].empty()) out += fmt::format("- {}: {}\n", title, Names(reference[key]));
  }
  out += "\n";
  AppendSection(out, "Components", reference["components"]);
  AppendSection(out, "Assets", reference["assets"]);
  AppendSection(out, "Value types", reference["values"]);
  if (!reference["enums"].empty()) {
    out += "## Enumerations\n\nA field of an enumeration takes one of its names, or the number of a value.\n\n";
    for (const Json& e : reference["enums"]) {
      out += fmt::format("### {}\n\n`{}`: ", e["name"].get<std::string>(), e["cppName"].get<std::string>());
      std::string values;
      for (const Json& v : e["values"]) {
        if (!values.empty()) values += ", ";
        values += fmt::format("`{}` = {}", v["name"].get<std::string>(), v["value"].dump());
      }
      out += values + ".\n\n";
    }
  }
  out.pop_back();  // one newline at the end
  return out;
}

}  // namespace engine
