#pragma once
// SettingsButton: the control that opens the settings dialog. It opens it as the press goes
// down, not at the release, so that the dialog's pause is in force before the frame's routines
// run: the press on this control never counts as the touch that starts the run. While its
// dialog is open, further presses do nothing.
//
// Runs:    OnPointerDown (the UI's event system): raises onOpen, then SettingsDialog::show.
// Touches: makes the dialog (which pauses the game).
// Ends:    nothing runs over frames.
// Faults:  a dialog that cannot be made (no "UICanvas", no template) is the dialog's script
//          error, logged with this component; the next press tries again.

#include "engine/content/bound_event.h"
#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/runtime_state.h"
#include "engine/ui/pointer_handlers.h"

namespace game {

class SettingsDialog;

class SettingsButton : public engine::Component, public engine::ui::IPointerDownHandler {
 public:
  static void Describe(engine::TypeBuilder<SettingsButton>& type);

  // Raised as the dialog opens (a click sound binds to it).
  engine::BoundEvent<> onOpen;

  // Opens the dialog unless the one it opened is still there.
  void Open();
  // The dialog it opened, while it lives.
  SettingsDialog* Dialog() const;

  void OnPointerDown(const engine::ui::PointerEventData& eventData) override;

 private:
  engine::RuntimeState<engine::Ref<SettingsDialog>> _dialog;
};

}  // namespace game
