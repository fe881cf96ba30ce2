/*
 * Turns a failed resource lookup into a ScriptError that names the path and, for assets, the
 * registered type.
 */
#include "engine/content/resources.h"

#include <typeindex>

#include <fmt/format.h>

#include "engine/content/type_registry.h"
#include "engine/core/error.h"

namespace engine::detail {

void ThrowMissingResource(std::string_view path, const std::type_info* asset) {
  // Must come first: asset is dereferenced below.
  if (asset == nullptr) throw ScriptError(fmt::format("Missing template '{}'", path));
  const std::string type = Content::Of(Engine::Current()).Registry().NameOf(std::type_index(*asset));
  throw ScriptError(fmt::format("Missing {} asset '{}'", type, path));
}

}  // namespace engine::detail
