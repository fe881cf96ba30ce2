#pragma once
// The one place where the modules are wired in: the engine systems each module adds and the
// content types each layer registers. The tornado executable and every test program use it (the
// tornado_modules library; tests through tests/support/test_context.h), so none keeps a list of
// its own. A new module adds its lines to modules.cpp or to its layer's Register*Types.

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
  // The service stand-ins read <dataDirectory>/services.json and write their records under
  // <dataDirectory>/services/. Tests that set the stand-ins' settings in code turn it off; the
  // stand-ins then keep those settings and record in memory only.
  bool configureServices = true;
};

// Registers every module's component, asset and enum types, so that content can name them:
// engine::RegisterEngineTypes, tavo::RegisterSdkTypes, then game::RegisterGameTypes.
void RegisterModuleTypes(engine::TypeRegistry& registry);

// Adds the engine systems of every module, in frame order (input, physics, tweens, camera,
// render, UI, ...). Runs before the first scene loads.
void AddModuleSystems(const AppContext& context);

}  // namespace app
