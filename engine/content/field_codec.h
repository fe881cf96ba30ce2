#pragma once
// FieldCodec<T>: how a field of type T is read from content JSON (and written, and remapped
// when a hierarchy is copied). Built in:
//
//   bool, integers, float, double     true/false, numbers (integers must be whole and in range)
//   std::string                       "text"
//   registered enums                  "NAME" (TypeRegistry::AddEnum, enum_names.h) or a number
//   glm::vec2/vec3/vec4 (and ivec)    [x, y, z]
//   glm::quat                         Euler degrees [x, y, z] (applied z, then x, then y)
//   engine::Color                     [r, g, b] / [r, g, b, a] in [0, 1], or "#rrggbb" / "#rrggbbaa"
//   std::vector<T>                    [T, T, ...]
//   Ref<SceneObject>, Ref<Transform>  "Level/Block 3" (a hierarchy path in the same file) or null
//   Ref<C> of a component             {"object": "Level/Block 3", "component": "Block"}, or a path
//                                     alone for the first C on that object, or null
//   std::shared_ptr<const Template>   "templates/Props/Car" (a content path, no extension) or null
//   std::shared_ptr<const A>, A asset "assets/Configs" or null
//   BoundEvent<Args...>               [{"object": ..., "component": ..., "method": "onCollect"}]
//   a struct with a static Describe   {"field": value, ...} (see type_builder.h)
//
// Other modules add codecs for their own types without touching this file, in one of two ways,
// declared next to the type (in its header):
//   1. a pair of functions found by argument-dependent lookup (the codec object made of them,
//      below, is compiled in a library that links engine_content):
//        bool FromJson(const nlohmann::json& json, T& out, std::string& error);   // error: what was expected
//        nlohmann::json ToJson(const T& value);                                  // optional
//        std::string JsonForm(const T*);  // optional: the JSON form in words ("a WAV file's path"),
//                                         // for the content reference; the pointer is null
//      (FromJson may take `const engine::JsonValue&` instead, json_value.h, to skip a conversion);
//   2. a specialisation of engine::FieldCodec<T> with
//        static std::string Expected();                                  // "an ease name"
//        static bool Read(FieldReader& reader, const JsonValue& json, T& out);
//        static nlohmann::json Write(const T& value);                    // optional
//        static void Remap(T& value, const RefRemap& remap);             // optional: holds references
//      Read reports a bad value with reader.Fail(...) or reader.FailExpected(Expected(), json).
//   Either way, the module makes the type's codec object once with ENGINE_FIELD_CODEC(T) in a
//   .cpp and declares it with ENGINE_DECLARE_FIELD_CODEC(T) in the type's header
//   (field_codec_fwd.h), so classes that describe fields of that type need not include this file.
//
// This header is for codec writers and engine_content: a class's Describe sees only
// detail/field_codec_object.h. The families (enums, lists, references, assets, events, structs
// with a Describe) are read by the codec objects there; FieldCodec<T> of a family forwards to
// its object.

#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "engine/content/bound_event.h"
#include "engine/content/detail/field_codec_object.h"
#include "engine/content/field_reader.h"
#include "engine/content/json_value.h"
#include "engine/content/template.h"
#include "engine/content/type_info.h"
#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"
#include "engine/core/transform.h"

namespace engine {

template <typename T>
struct FieldCodec {
  static_assert(sizeof(T) == 0,
                "no content codec for this field type: provide FromJson(const nlohmann::json&, T&, std::string&) "
                "next to the type, or specialise engine::FieldCodec<T>");
};

template <typename T>
concept CodecWrites = requires(const T& value) {
  { FieldCodec<T>::Write(value) } -> std::convertible_to<nlohmann::json>;
};
template <typename T>
concept CodecRemaps = requires(T& value, const RefRemap& remap) { FieldCodec<T>::Remap(value, remap); };

template <typename T>
bool FieldReader::Read(const JsonValue& value, T& out) {
  return FieldCodec<T>::Read(*this, value, out);
}

// Helpers shared by the built-in codecs (field_codec.cpp).
namespace codec {
void FailExpected(FieldReader& reader, std::string_view expected, const JsonValue& got);
bool ReadInteger(FieldReader& reader, const JsonValue& json, int64_t min, uint64_t max, int64_t& out,
                 std::string_view expected);
bool ReadFloat(FieldReader& reader, const JsonValue& json, double& out, bool singlePrecision);
bool ReadEnum(FieldReader& reader, const JsonValue& json, std::type_index type, int64_t min, uint64_t max,
              int64_t& out);
bool ReadColor(FieldReader& reader, const JsonValue& json, Color& out);
bool CheckArray(FieldReader& reader, const JsonValue& json, size_t minSize, size_t maxSize,
                std::string_view expected);
bool ReadContentPath(FieldReader& reader, const JsonValue& json, std::string_view expected, std::string& out);
// A binding target of a BoundEvent: resolves target and method; the invoker null after a fault.
const MethodInfo* ResolveBinding(FieldReader& reader, const ObjectReference& target, const std::string& method,
                                 Component*& component);
// A binding's fixed "args" for the method on the target (the reader's path at "args"); null after
// a fault.
std::shared_ptr<const BoundArguments> BindArguments(FieldReader& reader, const MethodInfo& method,
                                                    const JsonValue& args, const Component& target);
void FailSignature(FieldReader& reader, const MethodInfo& method, const Component& target,
                   std::string_view eventSignature);
// The path of an object from the top of its hierarchy ("Level/Block 3"), for writing refs.
std::string HierarchyPath(const SceneObject& object);
std::string IntegerExpected(int64_t min, uint64_t max);
}  // namespace codec

// ---- Scalars ---------------------------------------------------------------------------------

template <>
struct FieldCodec<bool> {
  static std::string Expected() { return "true or false"; }
  static bool Read(FieldReader& r, const JsonValue& j, bool& out) {
    if (!j.IsBool()) {
      codec::FailExpected(r, Expected(), j);
      return false;
    }
    out = j.AsBool();
    return true;
  }
  static nlohmann::json Write(const bool& v) { return v; }
};

template <typename T>
  requires(std::integral<T> && !std::same_as<T, bool>)
struct FieldCodec<T> {
  static constexpr int64_t kMin = static_cast<int64_t>(std::numeric_limits<T>::min());
  static constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<T>::max());
  static std::string Expected() { return codec::IntegerExpected(kMin, kMax); }
  static bool Read(FieldReader& r, const JsonValue& j, T& out) {
    int64_t v = 0;
    if (!codec::ReadInteger(r, j, kMin, kMax, v, Expected())) return false;
    out = static_cast<T>(v);
    return true;
  }
  static nlohmann::json Write(const T& v) { return v; }
};

template <typename T>
  requires std::floating_point<T>
struct FieldCodec<T> {
  static std::string Expected() { return "a number"; }
  static bool Read(FieldReader& r, const JsonValue& j, T& out) {
    double v = 0.0;
    if (!codec::ReadFloat(r, j, v, std::same_as<T, float>)) return false;
    out = static_cast<T>(v);
    return true;
  }
  static nlohmann::json Write(const T& v) { return static_cast<double>(v); }
};

template <>
struct FieldCodec<std::string> {
  static std::string Expected() { return "a string"; }
  static bool Read(FieldReader& r, const JsonValue& j, std::string& out) {
    if (!j.IsString()) {
      codec::FailExpected(r, Expected(), j);
      return false;
    }
    out = j.AsString();
    return true;
  }
  static nlohmann::json Write(const std::string& v) { return v; }
};

// ---- Vectors, rotations, colours ----------------------------------------------------------------

template <glm::length_t L, typename V, glm::qualifier Q>
struct FieldCodec<glm::vec<L, V, Q>> {
  static std::string Expected() {
    return "an array of " + std::to_string(L) + (std::integral<V> ? " integers" : " numbers");
  }
  static bool Read(FieldReader& r, const JsonValue& j, glm::vec<L, V, Q>& out) {
    if (!codec::CheckArray(r, j, L, L, Expected())) return false;
    glm::vec<L, V, Q> v{};
    bool ok = true;
    for (glm::length_t i = 0; i < L; ++i) {
      FieldReader::Scope s(r, static_cast<size_t>(i));
      ok = FieldCodec<V>::Read(r, j[static_cast<size_t>(i)], v[i]) && ok;
    }
    if (ok) out = v;
    return ok;
  }
  static nlohmann::json Write(const glm::vec<L, V, Q>& v) {
    nlohmann::json a = nlohmann::json::array();
    for (glm::length_t i = 0; i < L; ++i) a.push_back(FieldCodec<V>::Write(v[i]));
    return a;
  }
};

template <>
struct FieldCodec<glm::quat> {
  static std::string Expected() { return "an array of 3 Euler angles in degrees"; }
  static bool Read(FieldReader& r, const JsonValue& j, glm::quat& out) {
    glm::vec3 euler{0.0f};
    if (!codec::CheckArray(r, j, 3, 3, Expected())) return false;
    if (!FieldCodec<glm::vec3>::Read(r, j, euler)) return false;
    out = QuatFromEuler(euler);
    return true;
  }
  static nlohmann::json Write(const glm::quat& q) { return FieldCodec<glm::vec3>::Write(EulerFromQuat(q)); }
};

template <>
struct FieldCodec<Color> {
  static std::string Expected() { return "[r, g, b, a] or \"#rrggbb(aa)\""; }
  static bool Read(FieldReader& r, const JsonValue& j, Color& out) { return codec::ReadColor(r, j, out); }
  static nlohmann::json Write(const Color& c) {
    return nlohmann::json::array({static_cast<double>(c.r), static_cast<double>(c.g), static_cast<double>(c.b),
                                  static_cast<double>(c.a)});
  }
};

// ---- Lists of bool (std::vector<bool> has no element to point at) -----------------------------

template <>
struct FieldCodec<std::vector<bool>> {
  static std::string Expected() { return "an array of " + FieldCodec<bool>::Expected(); }
  static bool Read(FieldReader& r, const JsonValue& j, std::vector<bool>& out) {
    if (!j.IsArray()) {
      codec::FailExpected(r, "an array", j);
      return false;
    }
    out.clear();
    out.resize(j.Size());
    bool ok = true;
    for (size_t i = 0; i < j.Size(); ++i) {
      FieldReader::Scope s(r, i);
      bool b = false;
      ok = FieldCodec<bool>::Read(r, j[i], b) && ok;
      out[i] = b;
    }
    return ok;
  }
  static nlohmann::json Write(const std::vector<bool>& v) {
    nlohmann::json a = nlohmann::json::array();
    for (const bool e : v) a.push_back(e);
    return a;
  }
};

// ---- Templates and assets by content path -------------------------------------------------------------

template <>
struct FieldCodec<std::shared_ptr<const Template>> {
  static std::string Expected() { return "a template path"; }
  static bool Read(FieldReader& r, const JsonValue& j, std::shared_ptr<const Template>& out) {
    if (j.IsNull()) {
      out.reset();
      return true;
    }
    std::string path;
    if (!codec::ReadContentPath(r, j, Expected(), path)) return false;
    auto loaded = r.LoadTemplate(path);
    if (!loaded) return false;
    out = std::move(loaded);
    return true;
  }
  static nlohmann::json Write(const std::shared_ptr<const Template>& v) {
    return v ? nlohmann::json(v->Path()) : nlohmann::json(nullptr);
  }
};

// ---- Codecs other modules provide as FromJson/ToJson next to their type ---------------------------------

using detail::HasFromJson;
using detail::HasFromJsonValue;

template <typename T>
  requires((HasFromJson<T> || HasFromJsonValue<T>) && !std::is_enum_v<T>)
struct FieldCodec<T> {
  static std::string Expected() {
    if constexpr (requires(const T* p) {
                    { JsonForm(p) } -> std::convertible_to<std::string>;
                  }) {
      return JsonForm(static_cast<const T*>(nullptr));
    } else {
      return "a valid value";
    }
  }
  static bool Read(FieldReader& r, const JsonValue& j, T& out) {
    std::string error;
    T value{};
    bool ok = false;
    if constexpr (HasFromJsonValue<T>) {
      ok = FromJson(j, value, error);
    } else {
      ok = FromJson(j.ToNlohmann(), value, error);
    }
    if (!ok) {
      r.Fail(error.empty() ? std::string("invalid value") : error);
      return false;
    }
    out = std::move(value);
    return true;
  }
  static nlohmann::json Write(const T& v)
    requires requires { ToJson(v); }
  {
    return ToJson(v);
  }
};

// ---- Families: through their codec objects -------------------------------------------------------------

template <typename T>
  requires requires { FieldCodecFor<T>::kFamily; }
struct FieldCodec<T> {
  static const FieldCodecObject& Object() { return FieldCodecFor<T>::Get(); }
  static std::string Expected() { return Object().Expected(); }
  static bool Read(FieldReader& r, const JsonValue& j, T& out) { return Object().Read(r, j, &out); }
  static nlohmann::json Write(const T& v) { return Object().Write(&v); }
  static void Remap(T& v, const RefRemap& remap) { Object().Remap(&v, remap); }
};

// ---- The codec object over FieldCodec<T> -----------------------------------------------------------------

namespace detail {
template <typename T>
class CodecAdapter final : public FieldCodecObject {
 public:
  std::string Expected() const override { return FieldCodec<T>::Expected(); }
  bool Read(FieldReader& r, const JsonValue& j, void* field) const override {
    return FieldCodec<T>::Read(r, j, *static_cast<T*>(field));
  }
  bool CanWrite() const override { return CodecWrites<T>; }
  nlohmann::json Write(const void* field) const override {
    if constexpr (CodecWrites<T>) {
      return FieldCodec<T>::Write(*static_cast<const T*>(field));
    } else {
      return FieldCodecObject::Write(field);
    }
  }
  bool HoldsRefs() const override { return CodecRemaps<T>; }
  void Remap(void* field, const RefRemap& remap) const override {
    if constexpr (CodecRemaps<T>) {
      FieldCodec<T>::Remap(*static_cast<T*>(field), remap);
    } else {
      FieldCodecObject::Remap(field, remap);
    }
  }
};
}  // namespace detail

template <typename T>
const FieldCodecObject& FieldCodecFor<T>::Get() {
  static const detail::CodecAdapter<T> codec;
  return codec;
}

}  // namespace engine
