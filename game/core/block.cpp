/*
 * Filters trigger entries by tag and passes the block itself up two owner links to
 * handleBlockEnter; its state is not read on the way.
 */
#include "game/core/block.h"

#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/core/level.h"
#include "game/core/level_manager.h"

namespace game {

void Block::Describe(engine::TypeBuilder<Block>& type) {
  type.Base<LevelBaseItem>().Field("state", &Block::state);
}

void Block::OnTriggerEnter(engine::Collider& other) {
  if (!other.object().CompareTag(kPlayerTag)) return;
  owner->owner->handleBlockEnter(*this);
}

}  // namespace game
