/*
 * Turns content faults into text, one line each; the last line also ends in a newline, and no
 * faults give an empty string.
 */
#include "engine/content/content_fault.h"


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

}  // namespace engine
