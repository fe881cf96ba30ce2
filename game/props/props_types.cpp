#include "engine/content/type_builder.h"
#include "engine/content/type_registry.h"
#include "game/core/game_types.h"

namespace game {

void RegisterPropsTypes(engine::TypeRegistry& registry) {
  (void)registry;
}

}  // namespace game
