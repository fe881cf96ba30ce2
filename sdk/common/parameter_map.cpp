/*
 * Keeps keys unique over a plain vector: the constructor adds its entries through Set, which
 * searches before it appends. Entries a=1, b=2, a=3 therefore end as a=3, b=2.
 */
#include "sdk/common/parameter_map.h"

namespace tavo {

ParameterMap::ParameterMap(std::initializer_list<Entry> entries) {
  for (const Entry& e : entries) Set(e.first, e.second);
}

void ParameterMap::Set(std::string_view key, std::string value) {
  for (Entry& e : entries_) {
    if (e.first == key) {
      e.second = std::move(value);
      return;
    }
  }
  entries_.emplace_back(std::string(key), std::move(value));
}

const std::string* ParameterMap::Find(std::string_view key) const {
  for (const Entry& e : entries_) {
    // The pointer leads into the vector, so a later Set that appends may leave it dangling.
    if (e.first == key) return &e.second;
  }
  return nullptr;
}

}  // namespace tavo
