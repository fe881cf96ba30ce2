/*
 * Hands the type registry the enums, the Configs asset and the components of the game core in one
 * call, then passes the same registry on to RegisterRigTypes.
 */
#include "engine/content/type_builder.h"
#include "engine/content/type_registry.h"
#include "game/core/block.h"
#include "game/core/block_state.h"
#include "game/core/collectable_type.h"
#include "game/core/configs.h"
#include "game/core/game_manager.h"
#include "game/core/game_types.h"
#include "game/core/level.h"
#include "game/core/level_base_item.h"
#include "game/core/level_manager.h"
#include "game/core/music_player.h"
#include "game/core/game_feedback.h"
#include "game/core/sound_cue.h"
#include "game/core/rig_types.h"

namespace game {

void RegisterCoreTypes(engine::TypeRegistry& registry) {
  // Each enum goes in with its value count. BlockState is also the type of the currentState field
  // that GameManager describes to content.
  registry.AddEnum<BlockState>("BlockState", kBlockStateCount);
  registry.AddEnum<CollectableType>("CollectableType", kCollectableTypeCount);
  registry.AddAsset<Configs>();
  registry.AddComponent<LevelBaseItem>();
  registry.AddComponent<Block>();
  registry.AddComponent<Level>();
  registry.AddComponent<LevelManager>();
  registry.AddComponent<GameManager>();
  registry.AddComponent<MusicPlayer>();
  registry.AddComponent<GameFeedback>();
  registry.AddComponent<SoundCue>();
  RegisterRigTypes(registry);
}

}  // namespace game
