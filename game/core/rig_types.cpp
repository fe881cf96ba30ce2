/*
 * Adds the controller, player and camera components to the registry it is handed. The types are
 * named as template arguments, so a further component needs both its header included above and a
 * line in the function.
 */
#include "game/core/rig_types.h"

#include "engine/content/type_builder.h"
#include "engine/content/type_registry.h"
#include "game/core/basic_controller.h"
#include "game/core/camera_setup.h"
#include "game/core/camera_shake.h"
#include "game/core/controller_base.h"
#include "game/core/key_controller.h"
#include "game/core/player.h"

namespace game {

void RegisterRigTypes(engine::TypeRegistry& registry) {
  registry.AddComponent<ControllerBase>();
  registry.AddComponent<BasicController>();
  registry.AddComponent<KeyController>();
  registry.AddComponent<Player>();
  registry.AddComponent<CameraSetup>();
  registry.AddComponent<CameraShake>();
}

}  // namespace game
