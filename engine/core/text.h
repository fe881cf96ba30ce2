#pragma once
// Turning values into log text the way every log line of the system prints them:
// an object as "name (Type)", a bool as "True"/"False", a float in the current culture's
// general format with at most 7 significant digits, a double as its shortest round-trip text,
// a vector or rotation as "(1.00, 2.00, 3.00)" (two decimals, the culture's decimal separator).
//
// `Format` fills the holes of a composite format with its arguments:
//   "{0}"          the argument's ToText
//   "{0:0.00}"     a number (or each part of a vector) in a number format (number_format.h):
//                  Format("x{0:0.00}", 1.2f) is "x1.20"; Format("{0:#,##0}", 12345) is "12,345"
//   "{0,6}"        right-aligned in 6 characters ("{0,-6}": left-aligned); with a format "{0,6:0.0}"
//   "{{" and "}}"  a brace
// A bad pattern (an unclosed hole, a missing argument, an invalid number format, a number format
// on a text) throws ScriptError naming the pattern; the engine logs it with the object.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include <glm/fwd.hpp>

#include "engine/core/object.h"

namespace engine {

inline std::string ToText(bool value) { return value ? "True" : "False"; }
std::string ToText(float value);
std::string ToText(double value);
inline std::string ToText(const char* value) { return value ? std::string(value) : std::string(); }
inline std::string ToText(std::string_view value) { return std::string(value); }
inline std::string ToText(const std::string& value) { return value; }
inline std::string ToText(const Object& value) { return value.DisplayName(); }
inline std::string ToText(const Object* value) { return value ? value->DisplayName() : "null"; }

template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char>)
std::string ToText(T value) {
  return std::to_string(value);
}

// Enumerations print by name: an enum opts in with `std::string_view ToName(E)` found by ADL;
// without one it prints its number.
template <typename E>
  requires std::is_enum_v<E>
std::string ToText(E value) {
  if constexpr (requires { ToName(value); }) {
    return std::string(ToName(value));
  } else {
    return std::to_string(static_cast<std::underlying_type_t<E>>(value));
  }
}

template <typename T>
  requires std::derived_from<T, Object>
std::string ToText(const T* value) {
  return value ? value->DisplayName() : "null";
}

namespace detail {
// Components in order, written "(a, b, c)" with each part in `numberFormat`.
std::string VectorText(const float* parts, int count, std::string_view numberFormat);
}  // namespace detail

// Vectors and rotations (a rotation as its quaternion parts x, y, z, w).
template <glm::length_t L, glm::qualifier Q>
std::string ToText(const glm::vec<L, float, Q>& value) {
  float parts[4] = {};
  for (glm::length_t i = 0; i < L; ++i) parts[i] = value[i];
  return detail::VectorText(parts, L, "F2");
}
template <glm::qualifier Q>
std::string ToText(const glm::qua<float, Q>& value) {
  const float parts[4] = {value.x, value.y, value.z, value.w};
  return detail::VectorText(parts, 4, "F2");
}

// One argument of Format as the hole sees it: a number or vector that a number format can
// shape, or a finished text.
struct FormatArgument {
  enum class Kind : uint8_t { Text, Float, Double, Signed, Unsigned, Vector };
  Kind kind = Kind::Text;
  std::string text;
  float parts[4] = {};  // a Float in parts[0]; a Vector's parts
  int partCount = 0;
  double realValue = 0.0;
  int64_t signedValue = 0;
  uint64_t unsignedValue = 0;
};

namespace detail {
template <glm::length_t L, glm::qualifier Q>
void ToVectorArgument(const glm::vec<L, float, Q>& value, FormatArgument& a) {
  a.kind = FormatArgument::Kind::Vector;
  a.partCount = L;
  for (glm::length_t i = 0; i < L; ++i) a.parts[i] = value[i];
}
template <glm::qualifier Q>
void ToVectorArgument(const glm::qua<float, Q>& value, FormatArgument& a) {
  a.kind = FormatArgument::Kind::Vector;
  a.partCount = 4;
  a.parts[0] = value.x;
  a.parts[1] = value.y;
  a.parts[2] = value.z;
  a.parts[3] = value.w;
}

template <typename T>
FormatArgument MakeArgument(const T& value) {
  FormatArgument a;
  using V = std::remove_cvref_t<T>;
  if constexpr (std::same_as<V, float>) {
    a.kind = FormatArgument::Kind::Float;
    a.parts[0] = value;
  } else if constexpr (std::same_as<V, double>) {
    a.kind = FormatArgument::Kind::Double;
    a.realValue = value;
  } else if constexpr (std::integral<V> && !std::same_as<V, bool> && !std::same_as<V, char>) {
    if constexpr (std::is_signed_v<V>) {
      a.kind = FormatArgument::Kind::Signed;
      a.signedValue = value;
    } else {
      a.kind = FormatArgument::Kind::Unsigned;
      a.unsignedValue = value;
    }
  } else if constexpr (requires { detail::ToVectorArgument(value, a); }) {
    detail::ToVectorArgument(value, a);
  } else {
    a.text = ToText(value);
  }
  return a;
}

std::string FormatArguments(std::string_view pattern, const FormatArgument* arguments, size_t count);
}  // namespace detail

// Format("[HOLE] Stage: {0}", stage), Format("x{0:0.00}", multiplier): see the top of this file.
template <typename... Args>
std::string Format(std::string_view pattern, const Args&... args) {
  const FormatArgument arguments[] = {detail::MakeArgument(args)..., FormatArgument{}};
  return detail::FormatArguments(pattern, arguments, sizeof...(Args));
}

}  // namespace engine
