#pragma once
// Outside text (a name from a content file, a value from an input script or a settings file)
// as a message quotes it, and limits on text read from outside.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Control characters (a NUL among them, which would cut the message) escaped as \u00XX, and
// anything past `limit` bytes cut, with the full length said ("aaaa... (16777216 bytes)").
std::string MessageText(std::string_view text, size_t limit = 80);

// The deepest nesting of arrays and objects in a JSON text (0 for a scalar), counted without
// recursion, so that a reader can refuse a text too deep for it before parsing it. Brackets
// inside strings do not count.
size_t JsonNestingDepth(std::string_view text);

// The nesting depth JSON read from outside may have: our content reader's limit.
inline constexpr size_t kMaxJsonDepth = 512;

}  // namespace engine
