#pragma once
// HUDDialog: a UIDialog that appears as its template has it, without the pop-in; it still pops
// out (0.3 s to 0, in-back, unscaled) and calls back before it is destroyed.
//
// Runs:    showClassInternal waits one frame and ends; it leaves the panel's scale alone.
// Touches: as UIDialog.
// Ends:    as UIDialog.
// Faults:  as UIDialog; the template path is "HUDDialog".

#include "engine/content/type_builder_fwd.h"
#include "game/ui/ui_dialog.h"

namespace game {

class HUDDialog : public UIDialog {
 public:
  static void Describe(engine::TypeBuilder<HUDDialog>& type);

  engine::Routine showClassInternal() override;
};

}  // namespace game
