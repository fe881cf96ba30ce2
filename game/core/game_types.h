#pragma once
// The content types of the game. RegisterGameTypes registers all three folders' types, after the
// engine's and the SDK's (it names the engine's UI, physics and render types).

namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterGameTypes(engine::TypeRegistry& registry);

// Each folder's own types, called by RegisterGameTypes in this order.
void RegisterCoreTypes(engine::TypeRegistry& registry);   // game/core/core_types.cpp
void RegisterPropsTypes(engine::TypeRegistry& registry);  // game/props/props_types.cpp
void RegisterUiTypes(engine::TypeRegistry& registry);     // game/ui/ui_types.cpp

}  // namespace game
