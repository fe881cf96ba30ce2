/*
 * Checks parsed JSON settings against the keys, types and ranges a caller asks for, and gathers
 * what is wrong as text instead of stopping at the first mistake. A caller passes a section
 * through ExpectObject, then reads its keys one by one. The Read overloads write to the output
 * only after the value has passed its check, so a default placed there beforehand survives both an
 * absent and a wrong value. Faults from all these calls land in one list, in call order.
 */
#include "platform/common/settings_reader.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/message_text.h"

namespace platform {

std::string SettingsReader::Child(std::string_view path, std::string_view key) {
  return fmt::format("{}.{}", path, key);
}

std::string SettingsReader::Element(std::string_view path, size_t index) {
  return fmt::format("{}[{}]", path, index);
}

std::string SettingsReader::Describe(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return value.get<bool>() ? "true" : "false";
    case Json::value_t::string: return "the text \"" + engine::MessageText(value.get_ref<const std::string&>()) + "\"";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "the number " + value.dump();
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "a list";
    default: return "a value of another kind";
  }
}

void SettingsReader::Fault(std::string_view path, std::string_view problem) {
  faults_.push_back(fmt::format("{}: {}", path, problem));
}

// Unknown keys add faults but the result is still true, so the caller can go on to read the known
// keys and report their faults in the same pass. False means there are no keys to read.
bool SettingsReader::ExpectObject(const Json& node, std::string_view path,
                                  std::initializer_list<std::string_view> known) {
  if (!node.is_object()) {
    Fault(path, "expected an object, found " + Describe(node));
    return false;
  }
  for (const auto& [key, value] : node.items()) {
    bool isKnown = false;
    for (std::string_view name : known) isKnown = isKnown || name == key;
    if (isKnown) continue;
    std::string names;
    for (std::string_view name : known) names += (names.empty() ? "" : ", ") + std::string(name);
    Fault(Child(path, engine::MessageText(key)), names.empty() ? std::string("unknown key; this section takes no keys")
                                          : "unknown key; expected one of " + names);
  }
  return true;
}

void SettingsReader::Read(const Json& object, std::string_view path, std::string_view key, bool& out) {
  const auto it = object.find(std::string(key));
  if (it == object.end()) return;
  if (!it->is_boolean()) {
    Fault(Child(path, key), "expected true or false, found " + Describe(*it));
    return;
  }
  out = it->get<bool>();
}

void SettingsReader::Read(const Json& object, std::string_view path, std::string_view key, int& out, int min,
                          int max) {
  const auto it = object.find(std::string(key));
  if (it == object.end()) return;
  bool inRange = false;
  // The unsigned case comes first because is_number_integer also accepts unsigned values, and one
  // above the int64_t range would not survive the signed read. A min of 0 or less is not cast, as
  // a negative one would become huge. With a range of 0 to 1000000, 1000001 fails here, -1 fails
  // in the signed branch, and 3.0 is a float that matches neither.
  if (it->is_number_unsigned()) {
    const uint64_t value = it->get<uint64_t>();
    inRange = value <= static_cast<uint64_t>(max) && (min <= 0 || value >= static_cast<uint64_t>(min));
  } else if (it->is_number_integer()) {
    const int64_t value = it->get<int64_t>();
    inRange = value >= min && value <= max;
  }
  if (!inRange) {
    Fault(Child(path, key), fmt::format("expected a whole number from {} to {}, found {}", min, max, Describe(*it)));
    return;
  }
  // The range check has already bounded the value by two ints, so the narrowing loses nothing.
  out = static_cast<int>(it->get<int64_t>());
}

void SettingsReader::Read(const Json& object, std::string_view path, std::string_view key, std::string& out) {
  const auto it = object.find(std::string(key));
  if (it == object.end()) return;
  if (!it->is_string()) {
    Fault(Child(path, key), "expected a text, found " + Describe(*it));
    return;
  }
  out = it->get<std::string>();
}

}  // namespace platform
