#pragma once
// Block: one track segment of a level, with a trigger volume (a collider on its object)
// covering it. When a collider tagged "Player" enters that volume the block reports itself to
// the level manager, which relays the entry to the game manager (GameManager::onStateChange).
//
// Runs:    OnTriggerEnter (after a physics step).
// Touches: LevelManager::handleBlockEnter through owner->owner.
// Ends:    no routines, no tweens.
// Faults:  an entry into a block that no level has initialised (no owner, or an owner without
//          a level manager) is a script error naming the block.

#include "engine/content/type_builder_fwd.h"
#include "game/core/block_state.h"
#include "game/core/level_base_item.h"

namespace engine {
class Collider;
}

namespace game {

class Block : public LevelBaseItem {
 public:
  // The tag of the collider whose entry counts.
  static constexpr const char* kPlayerTag = "Player";

  static void Describe(engine::TypeBuilder<Block>& type);

  BlockState state = BlockState::DEFAULT;

  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
