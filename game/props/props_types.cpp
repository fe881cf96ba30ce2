/*
 * Enters the track's components, from the tornado and its props to the spawner and the end blocks,
 * in the type registry with one AddComponent call per class.
 */
#include "engine/content/type_builder.h"
#include "engine/content/type_registry.h"
#include "game/core/game_types.h"
#include "game/props/character_controller.h"
#include "game/props/collectable_object.h"
#include "game/props/end_block.h"
#include "game/props/end_wall_stack_block.h"
#include "game/props/hole.h"
#include "game/props/people.h"
#include "game/props/prop.h"
#include "game/props/random_spawner.h"
#include "game/props/tornado.h"
#include "game/props/tornado_look.h"
#include "game/props/vehicle.h"

namespace game {

void RegisterPropsTypes(engine::TypeRegistry& registry) {
  // Base classes come before the classes built on them: CollectableObject before Prop, and Prop
  // before People and Vehicle.
  registry.AddComponent<CollectableObject>();
  registry.AddComponent<Hole>();
  registry.AddComponent<Prop>();
  registry.AddComponent<People>();
  registry.AddComponent<Vehicle>();
  registry.AddComponent<CharacterController>();
  registry.AddComponent<RandomSpawner>();
  registry.AddComponent<Tornado>();
  registry.AddComponent<TornadoLook>();
  registry.AddComponent<EndBlock>();
  registry.AddComponent<EndWallStackBlock>();
}

}  // namespace game
