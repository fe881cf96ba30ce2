#include "game/core/controller_base.h"

#include "engine/content/type_builder.h"

namespace game {

// The offsets are run-time state, written by the controller each frame: no content fields.
void ControllerBase::Describe(engine::TypeBuilder<ControllerBase>& /*type*/) {}

}  // namespace game
