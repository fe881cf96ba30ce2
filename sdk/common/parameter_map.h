#pragma once
// ParameterMap: a map from text to text that keeps the order in which keys were first added;
// iteration walks the entries in that order. Lookups are linear: event parameter maps hold a
// handful of entries.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavo {

class ParameterMap {
 public:
  using Entry = std::pair<std::string, std::string>;

  ParameterMap() = default;
  // Entries in the given order; a repeated key keeps its first place and takes the later value.
  ParameterMap(std::initializer_list<Entry> entries);

  // Adds the key at the end, or replaces the value of a key already there (keeping its place).
  void Set(std::string_view key, std::string value);
  // The value under the key, or null.
  const std::string* Find(std::string_view key) const;
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }

  size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

  friend bool operator==(const ParameterMap&, const ParameterMap&) = default;

 private:
  std::vector<Entry> entries_;
};

}  // namespace tavo
