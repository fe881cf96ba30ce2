/*
 * Drives the showing and hiding shared by the generic dialogs: ShowWith stores the callback and
 * starts the pop-in routine, and hideClass pops the panel out, passes the callback on and has the
 * object destroyed.
 */
#include "game/ui/ui_dialog.h"

#include <utility>

#include "engine/content/type_builder.h"
#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"

namespace game {

void UIDialog::Describe(engine::TypeBuilder<UIDialog>& type) {
  type.Field("_insideBgr", &UIDialog::_insideBgr).Method("hideClass", &UIDialog::hideClass);
}

void UIDialog::hideClass() {
  if (*_hiding) return;
  *_hiding = true;
  engine::Ref<UIDialog> self(this);
  dialog::PopOut(_insideBgr->transform(), dialog::kPopDuration).OnComplete([self] {
    // The callback is taken out first, so it runs once whatever it does with this dialog.
    if (UIDialog* shown = self.Get()) {
      dialog::CallBackAndDestroy(shown->object(), std::exchange(*shown->_callbackAction, {}));
    }
  });
}

engine::Routine UIDialog::showClassInternal() {
  dialog::PopIn(_insideBgr->transform(), dialog::kPopDuration);
  // The co_await makes this function a coroutine; an override must likewise return a routine,
  // which ShowWith starts.
  co_await engine::NextFrame();
}

void UIDialog::ShowWith(UIDialogCallback callback) {
  *_callbackAction = std::move(callback);
  StartRoutine(showClassInternal());
}

}  // namespace game
