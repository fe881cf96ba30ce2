#pragma once
// Resources: the content's resource folder for game and SDK code, through the current engine's
// Content (content.h):
//   auto dialog = engine::Resources::Load<engine::Template>("LevelStartDialog");
//   auto config = engine::Resources::Load<tavo::TavoAppConfiguration>("TavoConfigs/AppConfiguration");
//   for (auto& t : engine::Resources::LoadAllTemplates("Initializers")) ...
// Null (or empty) when absent or of another type. Throws ScriptError when the engine has no Content.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/content/content.h"
#include "engine/core/engine.h"

namespace engine {

class Resources {
 public:
  template <typename T>
  static std::shared_ptr<const T> Load(std::string_view path) {
    return Content::Of(Engine::Current()).Load<T>(path);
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
