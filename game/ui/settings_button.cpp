/*
 * Opens the settings dialog on pointer-down and keeps a reference to it, which Open tests first;
 * if show throws, that reference stays empty and a later press can retry.
 */
#include "game/ui/settings_button.h"

#include "engine/content/type_builder.h"
#include "game/ui/settings_dialog.h"

namespace game {

void SettingsButton::Describe(engine::TypeBuilder<SettingsButton>& type) {
  type.Field("onOpen", &SettingsButton::onOpen).Method("Open", &SettingsButton::Open);
}

void SettingsButton::OnPointerDown(const engine::ui::PointerEventData& /*eventData*/) { Open(); }

void SettingsButton::Open() {
  if (*_dialog) return;
  onOpen.Raise();
  *_dialog = SettingsDialog::show();
}

SettingsDialog* SettingsButton::Dialog() const { return _dialog->Get(); }

}  // namespace game
