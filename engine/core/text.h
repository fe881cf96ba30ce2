#pragma once
// Turning values into log text the way every log line of the system prints them:
// an object as "name (Type)", a bool as "True"/"False", a float in the current culture's
// general format with at most 7 significant digits, a double as its shortest round-trip text.
// `Format` fills the "{0}" holes of a line with the ToText of each argument.

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

#include "engine/core/culture.h"
#include "engine/core/object.h"

namespace engine {

inline std::string ToText(bool value) { return value ? "True" : "False"; }
inline std::string ToText(float value) { return Culture::Current().FormatFloat(value); }
inline std::string ToText(double value) { return Culture::Current().FormatDouble(value); }
inline std::string ToText(const char* value) { return value ? std::string(value) : std::string(); }
inline std::string ToText(std::string_view value) { return std::string(value); }
inline std::string ToText(const std::string& value) { return value; }
inline std::string ToText(const Object& value) { return value.DisplayName(); }
inline std::string ToText(const Object* value) { return value ? value->DisplayName() : "null"; }

template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char>)
std::string ToText(T value) {
  return fmt::format("{}", value);
}

// Enumerations print by name: an enum opts in with `std::string_view ToName(E)` found by ADL;
// without one it prints its number.
template <typename E>
  requires std::is_enum_v<E>
std::string ToText(E value) {
  if constexpr (requires { ToName(value); }) {
    return std::string(ToName(value));
  } else {
    return fmt::format("{}", static_cast<std::underlying_type_t<E>>(value));
  }
}

template <typename T>
  requires std::derived_from<T, Object>
std::string ToText(const T* value) {
  return value ? value->DisplayName() : "null";
}

// Format("[HOLE] Stage: {0}", stage): each argument becomes its ToText, then fmt fills the holes.
namespace detail {
template <typename... Texts>
std::string FormatTexts(std::string_view pattern, const Texts&... texts) {
  return fmt::vformat(pattern, fmt::make_format_args(texts...));
}
}  // namespace detail

template <typename... Args>
std::string Format(std::string_view pattern, const Args&... args) {
  return detail::FormatTexts(pattern, ToText(args)...);
}

}  // namespace engine
