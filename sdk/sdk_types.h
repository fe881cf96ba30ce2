#pragma once
// The content types of every SDK folder: common first (the others derive from its bases), then
// core, analytics and the four service wrappers. Needs the engine's types first
// (engine::RegisterEngineTypes); the app and the tests reach it through app::RegisterModuleTypes.

namespace engine {
class TypeRegistry;
}

namespace tavo {

void RegisterSdkTypes(engine::TypeRegistry& registry);

}  // namespace tavo
