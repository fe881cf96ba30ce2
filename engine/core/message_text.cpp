/*
 * Makes outside text fit to quote in a message, and measures the nesting of a JSON text in one
 * pass with a counter.
 */
#include "engine/core/message_text.h"

#include <algorithm>

#include <fmt/format.h>

namespace engine {

std::string MessageText(std::string_view text, size_t limit) {
  std::string out;
  const size_t shown = std::min(text.size(), limit);
  size_t i = 0;
  for (; i < shown; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f) {
      out += fmt::format("\\u{:04X}", c);
    } else {
      out += static_cast<char>(c);
    }
  }
  if (shown < text.size()) {
    // Never cut inside a UTF-8 sequence: drop the continuation bytes of a cut character.
    while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
    // The lead byte of the cut character has lost its continuation bytes and goes too.
    if (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0xC0) out.pop_back();
    out += fmt::format("... ({} bytes)", text.size());
  }
  return out;
}

size_t JsonNestingDepth(std::string_view text) {
  size_t depth = 0;
  size_t deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        // Steps over the escaped character, so that \" does not end the string.
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // "[{}]" reaches 2 here; a closing bracket at depth 0 is ignored, which keeps the unsigned
      // counter from wrapping.
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

}  // namespace engine
