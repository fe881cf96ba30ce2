/*
 * Registers Hole for content through its CollectableObject base, adding no fields.
 */
#include "game/props/hole.h"

#include "engine/content/type_builder.h"

namespace game {

void Hole::Describe(engine::TypeBuilder<Hole>& type) { type.Base<CollectableObject>(); }

}  // namespace game
