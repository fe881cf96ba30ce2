/*
 * Creates the end-of-level dialog, shows it and closes it with a callback. The callback given to
 * showClass is kept until the pop-out that hideClass starts has completed, and is then handed to
 * the shared closing step.
 */
#include "game/ui/end_game_dialog.h"

#include <utility>

#include "engine/content/type_builder.h"
#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/dialog_factory.h"

namespace game {

void EndGameDialog::Describe(engine::TypeBuilder<EndGameDialog>& type) {
  type.Field("_insideBgr", &EndGameDialog::_insideBgr).Method("hideClass", &EndGameDialog::hideClass);
}

engine::Ref<EndGameDialog> EndGameDialog::create() {
  engine::Transform* parent = dialog::FindFirstParent({dialog::kMainUi, dialog::kSafeArea, dialog::kCanvas});
  engine::SceneObject& copy = dialog::InstantiateTemplate(kTemplatePath, parent);
  return dialog::RequireDialog<EndGameDialog>(copy, kTemplatePath);
}

engine::Ref<EndGameDialog> EndGameDialog::show(glm::vec2 initialOffset, EndgameActionCallback callback) {
  engine::Ref<EndGameDialog> made = create();
  return made->showClass(initialOffset, std::move(callback));
}

engine::Ref<EndGameDialog> EndGameDialog::showClass(glm::vec2 /*initialOffset*/, EndgameActionCallback callback) {
  *_callbackAction = std::move(callback);
  dialog::PopIn(_insideBgr->transform(), dialog::kPopDuration);
  return engine::Ref<EndGameDialog>(this);
}

void EndGameDialog::hideClass() {
  // The flag is never lowered again, so one dialog gets a single pop-out and a single completion
  // handler.
  if (*_hiding) return;
  *_hiding = true;
  // The handler runs after this call has returned. It holds a Ref, not this, so that a dialog gone
  // by then reads as null and is left alone.
  engine::Ref<EndGameDialog> self(this);
  dialog::PopOut(_insideBgr->transform(), dialog::kPopDuration).OnComplete([self] {
    // The callback is taken out first, so it runs once whatever it does with this dialog.
    if (EndGameDialog* shown = self.Get()) {
      dialog::CallBackAndDestroy(shown->object(), std::exchange(*shown->_callbackAction, {}));
    }
  });
}

}  // namespace game
