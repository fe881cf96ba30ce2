#pragma once
// ContentFault: one thing wrong with a content file, named by file and place.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ContentFault {
  std::string file;     // content path with extension: "scenes/Main.json"
  std::string where;    // JSON pointer ("/objects/2/fields/speedZ"), "line 3, column 7", or empty
  std::string message;  // what was expected: "expected a number, got a string"

  // "<file>: <where>: <message>", or "<file>: <message>" when `where` is empty.
  std::string ToString() const;
  friend bool operator==(const ContentFault&, const ContentFault&) = default;
};

// A name or value from a content file as a fault message quotes it: control characters
// (a NUL among them, which would cut the message) escaped as \u00XX, and anything past
// `limit` bytes cut, with the full length said ("aaaa... (16777216 bytes)").
std::string MessageText(std::string_view text, size_t limit = 80);

// The faults one per line, as ToString writes them.
std::string ToString(const std::vector<ContentFault>& faults);

}  // namespace engine
