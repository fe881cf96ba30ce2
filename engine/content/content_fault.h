#pragma once
// ContentFault: one thing wrong with a content file, named by file and place.

#include <string>
#include <vector>

#include "engine/core/message_text.h"  // MessageText, for the messages of faults

namespace engine {

struct ContentFault {
  std::string file;     // content path with extension: "scenes/Main.json"
  std::string where;    // JSON pointer ("/objects/2/fields/speedZ"), "line 3, column 7", or empty
  std::string message;  // what was expected: "expected a number, got a string"

  // "<file>: <where>: <message>", or "<file>: <message>" when `where` is empty.
  std::string ToString() const;
  friend bool operator==(const ContentFault&, const ContentFault&) = default;
};

// The faults one per line, as ToString writes them.
std::string ToString(const std::vector<ContentFault>& faults);

}  // namespace engine
