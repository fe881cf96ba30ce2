/*
 * Translates between key values and their spelling through one table, searched from the top in
 * both directions, so a key added there can be parsed, printed and listed at once. KeyName answers
 * "Unknown" for a key outside the table, a word KeyFromName does not accept back.
 */
#include "engine/input/key_names.h"

#include <array>
#include <utility>

namespace engine {
namespace {

constexpr std::array<std::pair<Key, std::string_view>, 11> kKeyNames{{
    {Key::Space, "Space"},
    {Key::LeftShift, "LeftShift"},
    {Key::Escape, "Escape"},
    {Key::Left, "Left"},
    {Key::Right, "Right"},
    {Key::Up, "Up"},
    {Key::Down, "Down"},
    {Key::Return, "Return"},
    {Key::A, "A"},
    {Key::D, "D"},
    {Key::F11, "F11"},
}};

}  // namespace

std::string_view KeyName(Key key) {
  for (const auto& [k, name] : kKeyNames) {
    if (k == key) return name;
  }
  return "Unknown";
}

std::optional<Key> KeyFromName(std::string_view name) {
  for (const auto& [k, n] : kKeyNames) {
    if (n == name) return k;
  }
  return std::nullopt;
}

std::string KeyNameList() {
  std::string list;
  for (const auto& [k, name] : kKeyNames) {
    if (!list.empty()) list += ", ";
    list += name;
  }
  return list;
}

}  // namespace engine
