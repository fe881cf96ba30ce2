/*
 * Runs a panel of switches that holds the game paused while it is open. Each switch's handler
 * changes the setting first and then its own picture through SetPicture, while Start draws them
 * all. Pause and Resume share _paused: showClass takes the pause, and either the pop-out's
 * completion or OnDestroy gives it back, whichever comes first.
 */
#include "game/ui/settings_dialog.h"

#include <functional>
#include <utility>

#include "engine/content/type_builder.h"
#include "engine/core/engine.h"
#include "engine/core/error.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "game/core/game_manager.h"
#include "game/core/motion_setting.h"
#include "game/ui/dialog_factory.h"

namespace game {

namespace {
// Looks the manager up on every use, so the dialog keeps no pointer that could outlive it.
GameManager& LiveManager(const SettingsDialog& dialog) {
  GameManager* manager = GameManager::instance.Get();
  if (manager == nullptr) throw engine::ScriptError(engine::Format("{0}: no game manager holds the settings", dialog));
  return *manager;
}
}  // namespace

void SettingsDialog::Describe(engine::TypeBuilder<SettingsDialog>& type) {
  type.Field("insideBgr", &SettingsDialog::insideBgr)
      .Field("hapticToggle", &SettingsDialog::hapticToggle)
      .Field("soundToggle", &SettingsDialog::soundToggle)
      .Field("motionToggle", &SettingsDialog::motionToggle)
      .Field("toggleImages", &SettingsDialog::toggleImages)
      .Field("tweenDuration", &SettingsDialog::tweenDuration)
      .Method("updateToggleImages", &SettingsDialog::updateToggleImages)
      .Method("onSoundClick", &SettingsDialog::onSoundClick)
      .Method("onHapticClick", &SettingsDialog::onHapticClick)
      .Method("onMotionClick", &SettingsDialog::onMotionClick)
      .Method("onCloseClick", &SettingsDialog::onCloseClick)
      .Method("hideClass", &SettingsDialog::hideClass);
}

engine::Ref<SettingsDialog> SettingsDialog::create() {
  engine::Transform& parent = dialog::RequireParent(dialog::kUiCanvas, kTemplatePath);
  engine::SceneObject& copy = dialog::InstantiateTemplate(kTemplatePath, &parent);
  return dialog::RequireDialog<SettingsDialog>(copy, kTemplatePath);
}

engine::Ref<SettingsDialog> SettingsDialog::show() {
  engine::Ref<SettingsDialog> made = create();
  return made->showClass();
}

void SettingsDialog::Start() { updateToggleImages(); }

// Covers a dialog destroyed before its pop-out has finished; after a finished one, Resume finds
// holding false and does nothing.
void SettingsDialog::OnDestroy() { Resume(); }

engine::Ref<SettingsDialog> SettingsDialog::showClass() {
  Pause();
  dialog::PopIn(insideBgr->transform(), tweenDuration);
  return engine::Ref<SettingsDialog>(this);
}

void SettingsDialog::updateToggleImages() {
  const GameManager& manager = LiveManager(*this);
  SetPicture(hapticToggle, manager.isHapticOn);
  SetPicture(soundToggle, manager.isSoundOn);
  if (motionToggle) SetPicture(motionToggle, MotionSetting::ReduceMotion(engine()));
}

void SettingsDialog::onSoundClick() {
  GameManager& manager = LiveManager(*this);
  manager.isSoundOn = !manager.isSoundOn;
  SetPicture(soundToggle, manager.isSoundOn);
}

void SettingsDialog::onHapticClick() {
  GameManager& manager = LiveManager(*this);
  manager.isHapticOn = !manager.isHapticOn;
  SetPicture(hapticToggle, manager.isHapticOn);
}

void SettingsDialog::onMotionClick() {
  // Unlike sound and haptics, this setting needs no game manager, and it is stored even when the
  // template has no motion switch.
  const bool reduce = !MotionSetting::ReduceMotion(engine());
  MotionSetting::SetReduceMotion(engine(), reduce);
  if (motionToggle) SetPicture(motionToggle, reduce);
}

void SettingsDialog::onCloseClick() { hideClass(); }

void SettingsDialog::hideClass() {
  if (_hiding) return;
  _hiding = true;
  engine::Ref<SettingsDialog> self(this);
  dialog::PopOut(insideBgr->transform(), tweenDuration).OnComplete([self] {
    SettingsDialog* shown = self.Get();
    if (shown == nullptr) return;
    // Resume comes before the action, so the action already runs at the restored time scale.
    shown->Resume();
    std::function<void()> finish;
    // The action is moved out of the dialog, then wrapped with its argument bound to true, since
    // CallBackAndDestroy is given a function without parameters. With no action set, finish stays
    // empty.
    if (std::function<void(bool)> action = std::exchange(shown->actionClass, {})) {
      finish = [action = std::move(action)] { action(true); };
    }
    dialog::CallBackAndDestroy(shown->object(), finish);
  });
}

void SettingsDialog::SetPicture(const engine::Ref<engine::ui::Button>& toggle, bool on) {
  const size_t index = on ? kOnPicture : kOffPicture;
  // Tested before indexing, since content fills toggleImages: with one picture, on (index 0)
  // passes and off (index 1) throws before the image is touched.
  if (index >= toggleImages.size()) {
    throw engine::ScriptError(engine::Format("{0}: toggleImages holds {1} pictures; the switches need the on and the off one",
                                             *this, toggleImages.size()));
  }
  auto& image = toggle->RequireComponent<engine::ui::Image>();
  image.SetSprite(toggleImages[index]);
}

void SettingsDialog::Pause() {
  // A second Pause while holding would save the 0 set by the first as previous, and Resume would
  // then leave the game stopped.
  if (_paused->holding) return;
  engine::Time& time = engine().time();
  _paused->previous = time.TimeScale();
  _paused->holding = true;
  time.SetTimeScale(0.0f);
}

void SettingsDialog::Resume() {
  if (!_paused->holding) return;
  _paused->holding = false;
  // A time scale someone else set meanwhile stands.
  engine::Time& time = engine().time();
  // With a scale of 0.5 at Pause, previous is 0.5: if the scale is still 0 here, 0.5 returns; if
  // it is now 1, it stays 1.
  if (time.TimeScale() == 0.0f) time.SetTimeScale(_paused->previous);
}

}  // namespace game
