#include "engine/content/content_fault.h"

#include <algorithm>

#include <fmt/format.h>

namespace engine {

std::string ContentFault::ToString() const {
  std::string out = file;
  if (!where.empty()) out += ": " + where;
  out += ": " + message;
  return out;
}

std::string ToString(const std::vector<ContentFault>& faults) {
  std::string out;
  for (const ContentFault& f : faults) {
    out += f.ToString();
    out += '\n';
  }
  return out;
}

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
    if (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0xC0) out.pop_back();
    out += fmt::format("... ({} bytes)", text.size());
  }
  return out;
}

}  // namespace engine
