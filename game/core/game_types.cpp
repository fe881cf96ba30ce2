/*
 * Passes one registry through the core, props and UI registration functions in turn.
 */
#include "game/core/game_types.h"

namespace game {

void RegisterGameTypes(engine::TypeRegistry& registry) {
  RegisterCoreTypes(registry);
  RegisterPropsTypes(registry);
  RegisterUiTypes(registry);
}

}  // namespace game
