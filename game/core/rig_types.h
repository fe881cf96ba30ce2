#pragma once
// The content types of the player movement, the camera rig and the star flight. The core
// folder's RegisterCoreTypes calls RegisterRigTypes.

namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterRigTypes(engine::TypeRegistry& registry);

}  // namespace game
