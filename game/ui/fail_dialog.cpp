/*
 * Shows the panel of a failed run, fades in its decline label and handles the close press. A close
 * press starts the scene load first and the pop-out second; the pop-out's completion then runs the
 * optional action and destroys the dialog. The _hiding flag is shared by onCloseClick and
 * hideClass and is never lowered, so closing is a one-way step.
 */
#include "game/ui/fail_dialog.h"

#include <functional>
#include <utility>

#include "engine/content/type_builder.h"
#include "engine/core/color.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"
#include "game/ui/dialog_factory.h"
#include "game/ui/scene_transition.h"

namespace game {

namespace {
constexpr float kNoThanksDelay = 2.0f;     // seconds before the decline label fades in
constexpr float kNoThanksDuration = 0.3f;  // seconds of that fade
constexpr float kNoThanksAlpha = 0.4f;
}  // namespace

void FailDialog::Describe(engine::TypeBuilder<FailDialog>& type) {
  type.Field("insideBgr", &FailDialog::insideBgr)
      .Field("adButton", &FailDialog::adButton)
      .Field("noThanksButton", &FailDialog::noThanksButton)
      .Field("tweenDuration", &FailDialog::tweenDuration)
      .Method("onCloseClick", &FailDialog::onCloseClick)
      .Method("NoThanksAnimation", &FailDialog::NoThanksAnimation)
      .Method("hideClass", &FailDialog::hideClass);
}

engine::Ref<FailDialog> FailDialog::create() {
  engine::Transform& parent = dialog::RequireParent(dialog::kCanvas, kTemplatePath);
  engine::SceneObject& copy = dialog::InstantiateTemplate(kTemplatePath, &parent);
  return dialog::RequireDialog<FailDialog>(copy, kTemplatePath);
}

engine::Ref<FailDialog> FailDialog::show() {
  engine::Ref<FailDialog> made = create();
  return made->showClass();
}

engine::Ref<FailDialog> FailDialog::showClass() {
  dialog::PopIn(insideBgr->transform(), tweenDuration);
  return engine::Ref<FailDialog>(this);
}

void FailDialog::onCloseClick() {
  // A second press during the pop-out would start a second transition and load "Main" twice.
  if (*_hiding) return;
  // This method does not raise _hiding itself; hideClass does. If load throws, the flag is still
  // down and another press can try again.
  SceneTransition::load(kMainScene);
  hideClass();
}

void FailDialog::NoThanksAnimation() {
  engine::ui::Text* label = noThanksButton->GetComponentInChildren<engine::ui::Text>(true);
  if (label == nullptr) {
    throw engine::ScriptError(engine::Format("{0}: the decline control {1} has no text label", *this, *noThanksButton));
  }
  // Hidden at once, because the fade below waits out its delay first: the label stays invisible
  // for 2 s and reaches its final alpha at about 2.3 s.
  label->SetColor(engine::Color::White().WithAlpha(0.0f));
  engine::ui::TweenColor(*label, engine::Color::White().WithAlpha(kNoThanksAlpha), kNoThanksDuration)
      .SetDelay(kNoThanksDelay);
}

void FailDialog::hideClass() {
  if (*_hiding) return;
  *_hiding = true;
  // The completion handler outlives this call, so it holds a Ref and checks it in case the dialog
  // has gone in the meantime.
  engine::Ref<FailDialog> self(this);
  dialog::PopOut(insideBgr->transform(), tweenDuration).OnComplete([self] {
    FailDialog* shown = self.Get();
    if (shown == nullptr) return;
    std::function<void()> finish;
    // Exchanging with an empty function takes the action off the dialog before it runs. When none
    // was set, finish stays empty and only the destruction follows.
    if (std::function<void(bool)> action = std::exchange(*shown->actionClass, {})) {
      // The closing step takes a function without arguments, so the closure binds true and owns
      // the action it calls.
      finish = [action = std::move(action)] { action(true); };
    }
    dialog::CallBackAndDestroy(shown->object(), finish);
  });
}

}  // namespace game
