#pragma once
// One name table per enumeration: the names content writes, log lines print and the content
// reference lists all come from it, so the three cannot drift apart.
//
// An enum opts in beside its declaration with a function found by argument-dependent lookup
// (the argument only picks the overload), and prints through ToName as engine::Format expects:
//
//   // ease.h
//   std::span<const engine::EnumName<Ease>> EnumNames(Ease);
//   std::string_view ToName(Ease ease);
//   // ease.cpp
//   constexpr engine::EnumName<Ease> kNames[] = {{Ease::Linear, "Linear"}, {Ease::InSine, "InSine"}, ...};
//   std::span<const engine::EnumName<Ease>> EnumNames(Ease) { return kNames; }
//   std::string_view ToName(Ease ease) { return engine::FindEnumName(ease).value_or("Unknown"); }
//   // the owning module's registration (tween_types.cpp)
//   registry.AddEnum<Ease>("Ease");
//
// The field codec writes a value by its table name, and a value the table lacks (flags or'ed
// together, a number cast in) as its number, which reads back. Names are unique within a table,
// and so are values.
//
// Header-only and standard-library-only: modules that do not link engine_content may use it.

#include <concepts>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

template <typename E>
  requires std::is_enum_v<E>
struct EnumName {
  E value;
  std::string_view name;
};

// E has a name table: EnumNames(E) found by ADL.
template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
  { EnumNames(e) } -> std::convertible_to<std::span<const EnumName<E>>>;
};

template <NamedEnum E>
std::span<const EnumName<E>> EnumNamesOf() {
  return EnumNames(E{});
}

// The first name the table gives `value`; nullopt for a value it does not list.
template <NamedEnum E>
std::optional<std::string_view> FindEnumName(E value) {
  for (const EnumName<E>& entry : EnumNamesOf<E>()) {
    if (entry.value == value) return entry.name;
  }
  return std::nullopt;
}

// The value of exactly that name (case-sensitive); nullopt for any other text.
template <NamedEnum E>
std::optional<E> FindEnumValue(std::string_view name) {
  for (const EnumName<E>& entry : EnumNamesOf<E>()) {
    if (entry.name == name) return entry.value;
  }
  return std::nullopt;
}

// "Linear, InSine, OutSine, ...": the names in table order, for messages.
template <NamedEnum E>
std::string EnumNameList() {
  std::string list;
  for (const EnumName<E>& entry : EnumNamesOf<E>()) {
    if (!list.empty()) list += ", ";
    list += entry.name;
  }
  return list;
}

}  // namespace engine
