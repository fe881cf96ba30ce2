/*
 * Registers the dialog on its base type and replaces the base's show routine.
 */
#include "game/ui/hud_dialog.h"

#include "engine/content/type_builder.h"

namespace game {

void HUDDialog::Describe(engine::TypeBuilder<HUDDialog>& type) { type.Base<UIDialog>(); }

engine::Routine HUDDialog::showClassInternal() { co_await engine::NextFrame(); }

}  // namespace game
