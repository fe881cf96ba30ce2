#include "game/core/level_base_item.h"

#include "engine/content/type_builder.h"

namespace game {

// `owner` is set by Level::init and never by content.
void LevelBaseItem::Describe(engine::TypeBuilder<LevelBaseItem>& /*type*/) {}

}  // namespace game
