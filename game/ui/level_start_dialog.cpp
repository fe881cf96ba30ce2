/*
 * Shows and hides the panel as a chain: show calls create, then showClass on the result, and
 * hideClass ends it. The callback waits in _callbackAction from showClass until the pop-out
 * completes, where it is taken out and passed on with the dialog's object. _hiding is set by
 * hideClass and not cleared here, so a dialog serves one showing.
 */
#include "game/ui/level_start_dialog.h"

#include <utility>

#include "engine/content/type_builder.h"
#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/dialog_factory.h"

namespace game {

void LevelStartDialog::Describe(engine::TypeBuilder<LevelStartDialog>& type) {
  type.Field("_insideBgr", &LevelStartDialog::_insideBgr).Method("hideClass", &LevelStartDialog::hideClass);
}

engine::Ref<LevelStartDialog> LevelStartDialog::create() {
  engine::Transform* parent = dialog::FindFirstParent({dialog::kMainUi, dialog::kSafeArea, dialog::kCanvas});
  engine::SceneObject& copy = dialog::InstantiateTemplate(kTemplatePath, parent);
  return dialog::RequireDialog<LevelStartDialog>(copy, kTemplatePath);
}

engine::Ref<LevelStartDialog> LevelStartDialog::show(glm::vec2 initialOffset, LevelStartAction callback) {
  engine::Ref<LevelStartDialog> made = create();
  return made->showClass(initialOffset, std::move(callback));
}

engine::Ref<LevelStartDialog> LevelStartDialog::showClass(glm::vec2 /*initialOffset*/, LevelStartAction callback) {
  *_callbackAction = std::move(callback);
  dialog::PopIn(_insideBgr->transform(), dialog::kPopDuration);
  return engine::Ref<LevelStartDialog>(this);
}

void LevelStartDialog::hideClass() {
  if (*_hiding) return;
  *_hiding = true;
  // The completion runs later, when the dialog may already be gone, so it holds a reference it can
  // test with Get instead of a bare this.
  engine::Ref<LevelStartDialog> self(this);
  dialog::PopOut(_insideBgr->transform(), dialog::kPopDuration).OnComplete([self] {
    // The callback is taken out first, so it runs once whatever it does with this dialog.
    if (LevelStartDialog* shown = self.Get()) {
      dialog::CallBackAndDestroy(shown->object(), std::exchange(*shown->_callbackAction, {}));
    }
  });
}

}  // namespace game
