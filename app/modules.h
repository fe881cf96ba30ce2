#pragma once
// The one place where the app wires the modules in: the engine systems each module adds and
// the content types each module registers. A new module adds its lines to modules.cpp.

#include <filesystem>

namespace engine {
class Content;
class Engine;
class PreferenceStore;
class TypeRegistry;
namespace render {
class Renderer;
}
}  // namespace engine

namespace app {

struct AppContext {
  engine::Engine& engine;
  engine::TypeRegistry& registry;
  engine::Content& content;           // project.json is already read
  engine::PreferenceStore* prefs;     // null when only checking content
  std::filesystem::path dataDirectory;
  bool headless = true;
  engine::render::Renderer* renderer = nullptr;  // the window's (window_loop.h); null when headless
};

// Registers every module's component, asset and enum types, so that content can name them.
void RegisterModuleTypes(engine::TypeRegistry& registry);

// Adds the engine systems of every module, in frame order (input, physics, tweens, camera,
// render, UI, ...). Runs before the first scene loads.
void AddModuleSystems(const AppContext& context);

}  // namespace app
