/*
 * Holds the non-template half of the field codecs: it checks one JSON value, converts it, or
 * reports through the FieldReader why it cannot. The readers share one contract: true means out
 * was written, false means out is untouched and a fault was reported, here or in a call made from
 * here. Array elements are read inside a FieldReader::Scope carrying their index. The binding
 * helpers resolve a component and its method first, then the fixed arguments for that pair, and
 * HierarchyPath goes the other way, from an object to its path.
 */
#include "engine/content/field_codec.h"

#include <cfloat>
#include <cmath>

#include <fmt/format.h>

#include "engine/content/type_registry.h"

namespace engine::codec {

void FailExpected(FieldReader& reader, std::string_view expected, const JsonValue& got) {
  reader.Fail(fmt::format("expected {}, got {}", expected, FieldReader::Describe(got)));
}

// The two bounds differ in type so that one pair spans every integer type: int64_t reaches the
// lowest minimum, uint64_t the highest maximum.
std::string IntegerExpected(int64_t min, uint64_t max) { return fmt::format("an integer from {} to {}", min, max); }

// Results of every width travel in an int64_t. A uint64_t above the signed range keeps its bits,
// so 18446744073709551615 arrives as -1 and the integer codec's cast back to uint64_t restores it.
bool ReadInteger(FieldReader& reader, const JsonValue& json, int64_t min, uint64_t max, int64_t& out,
                 std::string_view expected) {
  if (json.GetType() == JsonValue::Type::UInt) {
    const uint64_t v = json.AsUInt();
    if (v <= max) {
      out = static_cast<int64_t>(v);
      return true;
    }
  } else if (json.GetType() == JsonValue::Type::Int) {
    const int64_t v = json.AsInt();
    if (v >= min) {
      out = v;
      return true;
    }
  } else if (json.GetType() == JsonValue::Type::Float) {
    const double d = json.AsDouble();
    // A whole number written as a float, such as 3.0, is accepted, while 3.5 fails here with its
    // own message. NaN also stops here, as it never equals itself; infinity passes and fails the
    // range test.
    if (std::trunc(d) != d) {
      reader.Fail(fmt::format("expected an integer, got {}", json.Dump()));
      return false;
    }
    if (d >= static_cast<double>(min) && d <= static_cast<double>(max)) {
      out = static_cast<int64_t>(d);
      return true;
    }
  } else {
    FailExpected(reader, "an integer", json);
    return false;
  }
  reader.Fail(fmt::format("expected {}, got {}", expected, json.Dump()));
  return false;
}

bool ReadFloat(FieldReader& reader, const JsonValue& json, double& out, bool singlePrecision) {
  if (!json.IsNumber()) {
    FailExpected(reader, "a number", json);
    return false;
  }
  const double d = json.AsDouble();
  // A value like 1e39 is finite as a double but beyond FLT_MAX, so it must be refused before the
  // float codec narrows it.
  if (!std::isfinite(d) || (singlePrecision && std::fabs(d) > static_cast<double>(FLT_MAX))) {
    reader.Fail(fmt::format("expected a number in the {} range, got {}", singlePrecision ? "float" : "double",
                            json.Dump()));
    return false;
  }
  out = d;
  return true;
}

bool ReadEnum(FieldReader& reader, const JsonValue& json, std::type_index type, int64_t min, uint64_t max,
              int64_t& out) {
  // A null info means the enumeration was never registered. Names are then refused, but numbers
  // still work.
  const EnumInfo* info = reader.Registry().FindEnum(type);
  if (json.IsString()) {
    const std::string_view name = json.AsString();
    if (info == nullptr) {
      reader.Fail(fmt::format("expected a number (this enumeration has no registered names), got \"{}\"", name));
      return false;
    }
    if (auto v = info->ValueOf(name)) {
      out = *v;
      return true;
    }
    std::string names;
    for (const auto& [n, v] : info->values) names += (names.empty() ? "" : ", ") + n;
    reader.Fail(fmt::format("expected one of {} or a number, got \"{}\"", names, name));
    return false;
  }
  // Only the range is checked, not the name table, so or'ed flags that have no name of their own
  // can be read.
  if (json.IsNumber()) return ReadInteger(reader, json, min, max, out, IntegerExpected(min, max));
  FailExpected(reader, info ? fmt::format("a {} name or a number", info->name) : std::string("a number"), json);
  return false;
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool ReadColor(FieldReader& reader, const JsonValue& json, Color& out) {
  const std::string_view expected = "[r, g, b, a] or \"#rrggbb(aa)\"";
  if (json.IsString()) {
    const std::string_view s = json.AsString();
    // Alpha starts at 1, so the forms without it, "#rrggbb" and [r, g, b], give an opaque colour.
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The length test comes first, so s[0] is never read from an empty string. Allowing only 7 or
    // 9 characters also guarantees that each digit pair in the loop is complete.
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
    for (size_t i = 0; ok && 1 + 2 * i < s.size(); ++i) {
      const int hi = HexDigit(s[1 + 2 * i]);
      const int lo = HexDigit(s[2 + 2 * i]);
      ok = hi >= 0 && lo >= 0;
      // For "#ff8000" the pairs give 255, 128 and 0, so the channels become 1.0, about 0.502 and
      // 0.0.
      if (ok) channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    if (!ok) {
      reader.Fail(fmt::format("expected {}, got \"{}\"", expected, s));
      return false;
    }
    out = Color{channels[0], channels[1], channels[2], channels[3]};
    return true;
  }
  if (!CheckArray(reader, json, 3, 4, expected)) return false;
  float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  bool ok = true;
  for (size_t i = 0; i < json.Size(); ++i) {
    FieldReader::Scope scope(reader, i);
    // Read stands left of && so that it runs even after a bad channel, and one load reports every
    // fault in the array.
    ok = FieldCodec<float>::Read(reader, json[i], channels[i]) && ok;
  }
  if (ok) out = Color{channels[0], channels[1], channels[2], channels[3]};
  return ok;
}

// Both bounds are inclusive; passing the same number twice demands an exact length, as the vector
// codecs do.
bool CheckArray(FieldReader& reader, const JsonValue& json, size_t minSize, size_t maxSize,
                std::string_view expected) {
  if (!json.IsArray()) {
    FailExpected(reader, expected, json);
    return false;
  }
  if (json.Size() < minSize || json.Size() > maxSize) {
    reader.Fail(fmt::format("expected {}, got an array of {}", expected, json.Size()));
    return false;
  }
  return true;
}

bool ReadContentPath(FieldReader& reader, const JsonValue& json, std::string_view expected, std::string& out) {
  if (!json.IsString()) {
    FailExpected(reader, expected, json);
    return false;
  }
  std::string path(json.AsString());
  // "assets/Configs.json" and "assets/Configs" give the same path. The size test leaves a bare
  // ".json" alone, since stripping it would leave nothing.
  if (path.size() > 5 && path.ends_with(".json")) path.resize(path.size() - 5);
  bool ok = !path.empty() && path.front() != '/' && path.find('\\') == std::string::npos;
  size_t start = 0;
  // The <= lets the loop run once more after a trailing slash: for "a/" the second pass starts at
  // 2, finds an empty segment and refuses the path.
  while (ok && start <= path.size()) {
    const size_t slash = std::min(path.find('/', start), path.size());
    const std::string_view segment(path.data() + start, slash - start);
    ok = !segment.empty() && segment != "." && segment != "..";
    start = slash + 1;
  }
  if (!ok) {
    reader.Fail(fmt::format("expected a content path inside the content folder, got \"{}\"", json.AsString()));
    return false;
  }
  out = std::move(path);
  return true;
}

// The returned method decides success: component can be non-null even when the result is null,
// because it is set before the method is looked up.
const MethodInfo* ResolveBinding(FieldReader& reader, const ObjectReference& target, const std::string& method,
                                 Component*& component) {
  component = reader.ResolveComponent(target, "Component", [](const Component&) { return true; });
  if (component == nullptr) return nullptr;
  return reader.ResolveMethod(*component, method);
}

std::shared_ptr<const BoundArguments> BindArguments(FieldReader& reader, const MethodInfo& method,
                                                    const JsonValue& args, const Component& target) {
  // bindArguments is empty for a method whose parameters cannot come from JSON, so it has to be
  // tested before the call below.
  if (!method.bindArguments) {
    const std::string_view signature = method.signatureText;
    reader.Fail(fmt::format("the method \"{}\" of {} takes {}, which content cannot give as \"args\"", method.name,
                            target.TypeName(), signature.starts_with("void") ? signature.substr(4) : signature));
    return nullptr;
  }
  return method.bindArguments(reader, args, target);
}

namespace {
// Drops a leading return type, so "void(int)" is shown as "(int)"; text that starts otherwise is
// returned whole. The result is a view into the argument's storage.
std::string_view Parameters(std::string_view signature) {
  return signature.starts_with("void") ? signature.substr(4) : signature;
}
}  // namespace

void FailSignature(FieldReader& reader, const MethodInfo& method, const Component& target,
                   std::string_view eventSignature) {
  reader.Fail(fmt::format("the method \"{}\" of {} takes {}, the event passes {}", method.name, target.TypeName(),
                          Parameters(method.signatureText), Parameters(eventSignature)));
}

std::string HierarchyPath(const SceneObject& object) {
  std::string path = object.Name();
  for (const Transform* t = object.transform().Parent(); t != nullptr; t = t->Parent()) {
    // A template's holder (the nameless root above its top object) is not part of paths.
    if (t->Parent() == nullptr && t->object().IsTemplate() && t->Name().empty()) break;
    // Prepending while walking up puts the topmost name first: "Block 3" under "Level" becomes
    // "Level/Block 3".
    path = t->Name() + "/" + path;
  }
  return path;
}

}  // namespace engine::codec
