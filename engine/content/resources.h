#pragma once
// Resources: the content's resource folder for game and SDK code, through the current engine's
// Content (content.h):
//   auto dialog = engine::Resources::Load<engine::Template>("LevelStartDialog");
//   auto config = engine::Resources::Load<tavo::TavoAppConfiguration>("TavoConfigs/AppConfiguration");
//   for (auto& t : engine::Resources::LoadAllTemplates("Initializers")) ...
// Load is null (LoadAll empty) when the resource is absent or of another type. The Require forms
// are for resources the code cannot go on without: they throw ScriptError naming the path and
// the type ("Missing template 'LevelStartDialog'"), which the engine logs with the object whose
// hook or routine asked, instead of a null dereference further on.
// Every call throws ScriptError when the engine has no Content.

#include <memory>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/content/content.h"
#include "engine/core/engine.h"

namespace engine {

namespace detail {
// Throws the ScriptError of a missing resource: a template (asset null) or an asset of that type.
[[noreturn]] void ThrowMissingResource(std::string_view path, const std::type_info* asset);
}  // namespace detail

class Resources {
 public:
  template <typename T>
  static std::shared_ptr<const T> Load(std::string_view path) {
    return Content::Of(Engine::Current()).Load<T>(path);
  }
  static std::shared_ptr<const Template> RequireTemplate(std::string_view path) {
    auto loaded = Load<Template>(path);
    if (!loaded) detail::ThrowMissingResource(path, nullptr);
    return loaded;
  }
  template <typename T>
  static std::shared_ptr<const T> Require(std::string_view path) {
    if constexpr (std::is_same_v<T, Template>) {
      return RequireTemplate(path);
    } else {
      auto loaded = Load<T>(path);
      if (!loaded) detail::ThrowMissingResource(path, &typeid(T));
      return loaded;
    }
  }
  static std::vector<std::shared_ptr<const Template>> LoadAllTemplates(std::string_view folder) {
    return Content::Of(Engine::Current()).LoadAllTemplates(folder);
  }
  template <typename T>
  static std::vector<std::shared_ptr<const T>> LoadAll(std::string_view folder) {
    return Content::Of(Engine::Current()).LoadAll<T>(folder);
  }
};

}  // namespace engine
