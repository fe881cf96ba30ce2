/*
 * Cuts a class name out of the compiler's function signature text, first qualified, then without
 * its namespaces.
 */
#include "engine/core/component_type.h"

namespace engine::detail {

std::string QualifiedTypeName(std::string_view pretty) {
  // g++: "std::string_view engine::detail::PrettyName() [with T = game::GameManager; ...]"
  const std::string_view marker = "T = ";
  size_t start = pretty.find(marker);
  if (start == std::string_view::npos) return std::string(pretty);
  start += marker.size();
  // If no terminator follows, end is npos and the count still reaches the end of the text.
  size_t end = pretty.find_first_of(";]", start);
  return std::string(pretty.substr(start, end - start));
}

std::string ShortTypeName(std::string_view qualified) {
  // Drop namespaces but keep template arguments whole.
  int depth = 0;
  size_t cut = 0;
  for (size_t i = 0; i < qualified.size(); ++i) {
    char c = qualified[i];
    if (c == '<') ++depth;
    if (c == '>') --depth;
    // With depth counted, "game::Pool<game::Shot>" becomes "Pool<game::Shot>".
    if (depth == 0 && c == ':' && i + 1 < qualified.size() && qualified[i + 1] == ':') cut = i + 2;
  }
  return std::string(qualified.substr(cut));
}

}  // namespace engine::detail
