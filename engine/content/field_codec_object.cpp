// The codec objects of the built-in field types and families (detail/field_codec_object.h),
// the fields TypeBuilder makes of them, and the fixed arguments of bindings.

#include "engine/content/detail/field_codec_object.h"

#include <array>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/content/bound_arguments.h"
#include "engine/content/field_codec.h"
#include "engine/content/template.h"
#include "engine/content/type_builder.h"
#include "engine/content/type_info.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace engine {

// Fallbacks for codecs that do not write or hold no references. MakeField asks CanWrite and
// HoldsRefs and leaves write or remap empty then, but VectorCodec and BoundArguments call the
// codec of an element or argument directly and get this null or no-op.
nlohmann::json FieldCodecObject::Write(const void*) const { return nullptr; }
void FieldCodecObject::Remap(void*, const RefRemap&) const {}

// Get returns a function-local static, made on the first call and shared by all later ones. It
// lives until the program ends, which matters because MakeField stores the address of the codec in
// the field.
#define ENGINE_BUILT_IN_CODEC(...)                                    \
  const FieldCodecObject& FieldCodecFor<__VA_ARGS__>::Get() {         \
    static const detail::CodecAdapter<__VA_ARGS__> codec;             \
    return codec;                                                     \
  }
// char, signed char and unsigned char are three distinct types in C++, as are long and long long
// even where their sizes match, so each needs an entry. A vector of bool has its own codec because
// its packed bits have no addresses, which VectorCodec needs.
ENGINE_BUILT_IN_CODEC(bool)
ENGINE_BUILT_IN_CODEC(char)
ENGINE_BUILT_IN_CODEC(signed char)
ENGINE_BUILT_IN_CODEC(unsigned char)
ENGINE_BUILT_IN_CODEC(short)
ENGINE_BUILT_IN_CODEC(unsigned short)
ENGINE_BUILT_IN_CODEC(int)
ENGINE_BUILT_IN_CODEC(unsigned int)
ENGINE_BUILT_IN_CODEC(long)
ENGINE_BUILT_IN_CODEC(unsigned long)
ENGINE_BUILT_IN_CODEC(long long)
ENGINE_BUILT_IN_CODEC(unsigned long long)
ENGINE_BUILT_IN_CODEC(float)
ENGINE_BUILT_IN_CODEC(double)
ENGINE_BUILT_IN_CODEC(std::string)
ENGINE_BUILT_IN_CODEC(glm::vec2)
ENGINE_BUILT_IN_CODEC(glm::vec3)
ENGINE_BUILT_IN_CODEC(glm::vec4)
ENGINE_BUILT_IN_CODEC(glm::ivec2)
ENGINE_BUILT_IN_CODEC(glm::ivec3)
ENGINE_BUILT_IN_CODEC(glm::ivec4)
ENGINE_BUILT_IN_CODEC(glm::quat)
ENGINE_BUILT_IN_CODEC(Color)
ENGINE_BUILT_IN_CODEC(std::shared_ptr<const Template>)
ENGINE_BUILT_IN_CODEC(std::vector<bool>)
#undef ENGINE_BUILT_IN_CODEC

namespace detail {

// ---- Enums ------------------------------------------------------------------------------------

std::string EnumCodec::Expected() const { return "a name or a number"; }

bool EnumCodec::Read(FieldReader& r, const JsonValue& j, void* field) const {
  int64_t v = 0;
  if (!codec::ReadEnum(r, j, parts_.type, parts_.min, parts_.max, v)) return false;
  parts_.set(field, v);
  return true;
}

nlohmann::json EnumCodec::Write(const void* field) const {
  std::string name;
  if (parts_.name != nullptr && parts_.name(field, name)) return name;
  const int64_t v = parts_.get(field);
  if (parts_.isSigned) return v;
  // get hands back the value as signed 64 bits; for an unsigned enum the cast restores large
  // values, so -1 is written as 18446744073709551615.
  return static_cast<uint64_t>(v);
}

// ---- References --------------------------------------------------------------------------------

namespace {

bool IsComponent(const RefTargetParts& parts) { return parts.kind == RefKind::Component; }

// The object, transform or component a parsed reference names; null after a fault.
Object* ResolveTarget(FieldReader& r, const RefTargetParts& parts, const ObjectReference& ref) {
  if (IsComponent(parts)) return r.ResolveComponent(ref, parts.componentName(), parts.isA);
  SceneObject* o = r.ResolveObject(ref);
  if (o == nullptr) return nullptr;
  if (parts.kind == RefKind::Transform) return &o->transform();
  return o;
}

// The inverse of ResolveTarget. Objects and transforms both become a plain path, and the kind of
// the field tells them apart again on reading; a component adds its TypeName, taken from the
// component itself.
nlohmann::json WriteRef(const RefTargetParts& parts, const void* field) {
  Object* p = parts.get(field);
  if (p == nullptr) return nullptr;
  switch (parts.kind) {
    case RefKind::Object:
      return codec::HierarchyPath(*dynamic_cast<SceneObject*>(p));
    case RefKind::Transform:
      return codec::HierarchyPath(dynamic_cast<Transform*>(p)->object());
    case RefKind::Component:
      break;
  }
  const auto* c = dynamic_cast<const Component*>(p);
  return nlohmann::json{{"object", codec::HierarchyPath(c->object())}, {"component", std::string(c->TypeName())}};
}

void RemapRef(const RefTargetParts& parts, void* field, const RefRemap& remap) {
  if (Object* p = parts.get(field)) {
    if (Object* to = remap.Find(p)) parts.set(field, to);
  }
}

}  // namespace

std::string RefCodec::Expected() const {
  return IsComponent(parts_) ? "{\"object\": path, \"component\": type}" : "an object path";
}

// Null is stored at once, while a path waits until the whole file is built, because it may name an
// object that comes later. A true result means only that the reference is well formed; a missing
// target becomes a fault when the task runs.
bool RefCodec::Read(FieldReader& r, const JsonValue& j, void* field) const {
  if (j.IsNull()) {
    parts_.set(field, nullptr);
    return true;
  }
  ObjectReference ref;
  if (!r.ParseReference(j, IsComponent(parts_), ref)) return false;
  // The reference is parsed again when it resolves (the parsed form points into the JSON).
  r.Defer([this, field, &j](FieldReader& rr) {
    // field and j are captured by address, so the value holding the field must not move and the
    // JSON must stay alive until RunDeferred. If resolution fails, the field keeps its old value.
    ObjectReference again;
    rr.ParseReference(j, IsComponent(parts_), again);
    if (Object* target = ResolveTarget(rr, parts_, again)) parts_.set(field, target);
  });
  return true;
}

nlohmann::json RefCodec::Write(const void* field) const { return WriteRef(parts_, field); }
void RefCodec::Remap(void* field, const RefRemap& remap) const { RemapRef(parts_, field, remap); }

std::string FixedRefCodec::Expected() const {
  std::string e = IsComponent(parts_) ? "an object path or {\"object\": path, \"component\": type}" : "an object path";
  return nullable_ ? e + " or null" : e;
}

// Unlike RefCodec::Read, this resolves at once, so it needs a complete hierarchy, as inside a
// deferred task. Run earlier, it would miss objects that are built later in the file.
bool FixedRefCodec::Read(FieldReader& r, const JsonValue& j, void* field) const {
  if (j.IsNull() && nullable_) {
    parts_.set(field, nullptr);
    return true;
  }
  if (j.IsNull()) {
    codec::FailExpected(r, Expected(), j);
    return false;
  }
  ObjectReference ref;
  if (!r.ParseReference(j, IsComponent(parts_), ref)) return false;
  Object* target = ResolveTarget(r, parts_, ref);
  if (target == nullptr) return false;
  parts_.set(field, target);
  return true;
}

nlohmann::json FixedRefCodec::Write(const void* field) const { return WriteRef(parts_, field); }
void FixedRefCodec::Remap(void* field, const RefRemap& remap) const { RemapRef(parts_, field, remap); }

// ---- Lists -------------------------------------------------------------------------------------

std::string VectorCodec::Expected() const { return "an array of " + parts_.element->Expected(); }

// Elements are read in place: references deferred to the end of the load point into the list.
bool VectorCodec::Read(FieldReader& r, const JsonValue& j, void* field) const {
  if (!j.IsArray()) {
    codec::FailExpected(r, "an array", j);
    return false;
  }
  // The list gets its full size before the first element is read. Growing it inside the loop could
  // move elements whose addresses RefCodec has already given to a deferred task.
  parts_.reset(field, j.Size());
  bool ok = true;
  for (size_t i = 0; i < j.Size(); ++i) {
    FieldReader::Scope s(r, i);
    // Read stands left of && so that it runs even after a fault. In a list of object paths, ["A",
    // 5, 6] reports both index 1 and index 2.
    ok = parts_.element->Read(r, j[i], parts_.at(field, i)) && ok;
  }
  return ok;
}

nlohmann::json VectorCodec::Write(const void* field) const {
  nlohmann::json a = nlohmann::json::array();
  void* list = const_cast<void*>(field);  // `at` only reads here
  for (size_t i = 0, n = parts_.size(field); i < n; ++i) a.push_back(parts_.element->Write(parts_.at(list, i)));
  return a;
}

void VectorCodec::Remap(void* field, const RefRemap& remap) const {
  for (size_t i = 0, n = parts_.size(field); i < n; ++i) parts_.element->Remap(parts_.at(field, i), remap);
}

// ---- Assets ------------------------------------------------------------------------------------

std::string AssetCodec::Expected() const { return "an asset path"; }

// LoadAssetAs yields an owner that keeps the asset alive and a pointer upcast to parts_.type,
// which can differ from the owner's address, so set takes both. After a fault set is not called
// and the field keeps its earlier asset.
bool AssetCodec::Read(FieldReader& r, const JsonValue& j, void* field) const {
  if (j.IsNull()) {
    parts_.set(field, nullptr, nullptr);
    return true;
  }
  std::string path;
  if (!codec::ReadContentPath(r, j, Expected(), path)) return false;
  std::shared_ptr<const void> owner;
  const void* asset = r.LoadAssetAs(path, parts_.type, {}, owner);
  if (asset == nullptr) return false;
  parts_.set(field, std::move(owner), asset);
  return true;
}

// ---- Persistent event bindings -----------------------------------------------------------------

std::string EventCodec::Expected() const {
  return "an array of {\"object\", \"component\", \"method\", \"args\"} bindings";
}

bool EventCodec::Read(FieldReader& r, const JsonValue& j, void* field) const {
  if (!j.IsArray()) {
    codec::FailExpected(r, Expected(), j);
    return false;
  }
  parts_.clear(field);
  bool ok = true;
  for (size_t i = 0; i < j.Size(); ++i) {
    FieldReader::Scope s(r, i);
    const JsonValue& b = j[i];
    const JsonValue* methodName = b.Find("method");
    // The deferred task uses "method" as a string without testing it again, so entries lacking one
    // must be turned away here. A bad entry does not stop the others from being read.
    if (!b.IsObject() || methodName == nullptr || !methodName->IsString() || !b.Contains("object")) {
      codec::FailExpected(r, "{\"object\": path, \"component\": type, \"method\": name}", b);
      ok = false;
      continue;
    }
    ObjectReference target;
    if (!r.ParseReference(b, true, target, {"method", "args"})) {
      ok = false;
      continue;
    }
    // The target may be built later in the file, so resolving waits. Deferred tasks run in order,
    // which adds the bindings in the order of the array.
    r.Defer([this, field, &b](FieldReader& rr) {
      ObjectReference again;
      rr.ParseReference(b, true, again, {"method", "args"});
      std::string method(b.Find("method")->AsString());
      Component* c = nullptr;
      const MethodInfo* m = codec::ResolveBinding(rr, again, method, c);
      if (m == nullptr) return;
      // An "args" key decides the kind of binding before signatures are compared, so even a method
      // that matches the event's signature gets fixed arguments when the key is present.
      if (const JsonValue* args = b.Find("args")) {
        FieldReader::Scope scope(rr, "args");
        if (auto bound = codec::BindArguments(rr, *m, *args, *c)) parts_.addArguments(field, *c, method, std::move(bound));
      } else if (m->signature == parts_.signature) {
        // For an event of type void(int), a void(int) method is added here with false, a void()
        // method below with true, and a void(float) method is a fault. An event that is itself
        // void() matches here first and gets false.
        parts_.addInvoker(field, *c, method, m->invoker, false);
      } else if (m->signature == std::type_index(typeid(void()))) {
        parts_.addInvoker(field, *c, method, m->invoker, true);
      } else {
        codec::FailSignature(rr, *m, *c, parts_.signatureText());
      }
    });
  }
  return ok;
}

nlohmann::json EventCodec::Write(const void* field) const {
  nlohmann::json a = nlohmann::json::array();
  for (size_t i = 0, n = parts_.count(field); i < n; ++i) {
    const std::string* method = nullptr;
    const BoundArguments* arguments = nullptr;
    Component* c = parts_.binding(field, i, method, arguments);
    if (c == nullptr) continue;
    nlohmann::json binding{{"object", codec::HierarchyPath(c->object())},
                           {"component", std::string(c->TypeName())},
                           {"method", *method}};
    if (arguments != nullptr) binding["args"] = arguments->Write();
    a.push_back(std::move(binding));
  }
  return a;
}

void EventCodec::Remap(void* field, const RefRemap& remap) const { parts_.remap(field, remap); }

// ---- Structs with a Describe -------------------------------------------------------------------

std::string ValueCodec::Expected() const { return "an object of " + info_().name + " fields"; }
bool ValueCodec::Read(FieldReader& r, const JsonValue& j, void* field) const {
  return ReadFields(r, j, info_(), field);
}
nlohmann::json ValueCodec::Write(const void* field) const { return WriteFields(info_(), field); }
void ValueCodec::Remap(void* field, const RefRemap& remap) const { RemapFields(info_(), field, remap); }

// ---- Fields ------------------------------------------------------------------------------------

FieldInfo MakeField(std::string_view name, std::function<void*(void*)> access, const FieldCodecObject& codec) {
  FieldInfo f;
  f.name = std::string(name);
  f.expected = codec.Expected();
  // The functions below keep only this address, so the codec must outlive the FieldInfo, as the
  // statics behind FieldCodecFor do.
  const FieldCodecObject* c = &codec;
  f.read = [access, c](FieldReader& r, const JsonValue& j, void* object) { return c->Read(r, j, access(object)); };
  if (codec.CanWrite()) {
    f.write = [access, c](const void* object) { return c->Write(access(const_cast<void*>(object))); };
  }
  if (codec.HoldsRefs()) {
    f.remap = [access = std::move(access), c](void* object, const RefRemap& remap) {
      c->Remap(access(object), remap);
    };
  }
  return f;
}

// Makes a field described for a base class usable on a derived object. toBase shifts the address
// first: if the base lies 16 bytes into the object, an object at 1000 is passed on as 1016, where
// the inner function expects to start.
FieldInfo AdjustField(FieldInfo f, void* (*toBase)(void*)) {
  // An empty function stays empty. Wrapping it would make it look callable to a test like this
  // one, and calling it would throw std::bad_function_call.
  if (f.read) {
    f.read = [inner = std::move(f.read), toBase](FieldReader& r, const JsonValue& j, void* object) {
      return inner(r, j, toBase(object));
    };
  }
  if (f.write) {
    f.write = [inner = std::move(f.write), toBase](const void* object) {
      return inner(toBase(const_cast<void*>(object)));
    };
  }
  if (f.remap) {
    f.remap = [inner = std::move(f.remap), toBase](void* object, const RefRemap& remap) {
      inner(toBase(object), remap);
    };
  }
  return f;
}

// ---- Fixed arguments of bindings ---------------------------------------------------------------

bool ReadFixedArguments(FieldReader& r, const JsonValue& args, std::string_view method, const Component& target,
                        const FieldCodecObject* const* codecs, void* const* values, size_t count) {
  if (!args.IsArray()) {
    codec::FailExpected(r, "an array of arguments", args);
    return false;
  }
  if (args.Size() != count) {
    std::string list = "(";
    // Builds the parameter list for the message: an enum and an asset give "(a name or a number,
    // an asset path)", and a method without parameters gives "()".
    for (size_t i = 0; i < count; ++i) list += (i > 0 ? ", " : "") + codecs[i]->Expected();
    list += ")";
    r.Fail(fmt::format("the method \"{}\" of {} takes {} argument{} {}, got {}", method, target.TypeName(), count,
                       count == 1 ? "" : "s", list, args.Size()));
    return false;
  }
  bool ok = true;
  for (size_t i = 0; i < count; ++i) {
    FieldReader::Scope scope(r, i);
    ok = codecs[i]->Read(r, args[i], values[i]) && ok;
  }
  return ok;
}

}  // namespace detail

nlohmann::json BoundArguments::Write() const {
  nlohmann::json a = nlohmann::json::array();
  // Arguments are written by position, the order in which ReadFixedArguments takes them back.
  for (size_t i = 0, n = Count(); i < n; ++i) a.push_back(CodecAt(i).Write(ValueAt(i)));
  return a;
}

}  // namespace engine
