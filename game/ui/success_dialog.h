#pragma once
// SuccessDialog: the panel that closes a won run. It shows the run's stars as the reward and
// offers two controls: the plain reward (onCloseClick) and the doubled one (onAddClick). Either
// adds the reward to the game manager's money in one store write, then pops the dialog out;
// the callback (the game manager's: reload "Main" behind the scene transition) then runs with
// true and the dialog is destroyed. Template "SuccessDialog" under the scene object "Canvas",
// copy named "SuccessDialog".
//
// Runs:    showClass writes the reward into `currencyText`, sets the panel to 0.9 and starts
//          the pop-in (to 1 over `tweenDuration`, out-back); hideClass starts the pop-out (to 0
//          over `tweenDuration`, in-back). Both on unscaled time. No routine, no per-frame work.
// Touches: GameManager::instance's Stars (read) and Money (read, then written once per pay-out);
//          the text of `currencyText`; the callback's targets.
// Ends:    the pop-out's completion invokes `actionClass(true)`, then destroys the dialog's
//          object. The first press pays and hides; a press after it (during the pop-out) is
//          ignored, so the reward is paid once and the callback runs once.
// Faults:  without an active "Canvas", a template, or the component, create throws ScriptError
//          at the caller; without a live game manager ShowMoney and AddMoney throw ScriptError.

#include <functional>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/runtime_state.h"

namespace engine::ui {
class RectTransform;
class Text;
}  // namespace engine::ui

namespace game {

class SuccessDialog : public engine::Component {
 public:
  static constexpr const char* kTemplatePath = "SuccessDialog";

  static void Describe(engine::TypeBuilder<SuccessDialog>& type);

  engine::Ref<engine::ui::RectTransform> insideBgr;
  float tweenDuration = 0.3f;  // seconds of the pop-in and of the pop-out
  engine::Ref<engine::ui::Text> currencyText;
  // Invoked with true once the pop-out has ended; may be empty.
  engine::RuntimeState<std::function<void(bool)>> actionClass;  // a copy starts without one

  // A copy of the template under "Canvas", not animated yet.
  static engine::Ref<SuccessDialog> create();
  // create, then showClass(callback).
  static engine::Ref<SuccessDialog> show(std::function<void(bool)> callback);

  // Stores the callback, writes the reward, then pops the panel in from 0.9.
  engine::Ref<SuccessDialog> showClass(std::function<void(bool)> callback);
  // Writes the game manager's Stars into `currencyText` as a decimal integer.
  void ShowMoney();
  // Money becomes Money + Stars, or Money + 2 × Stars when `isAd`, in one write.
  void AddMoney(bool isAd);
  // The doubled-reward control: AddMoney(true), then hideClass. Ignored once hiding.
  void onAddClick();
  // The plain-reward control: AddMoney(false), then hideClass. Ignored once hiding.
  void onCloseClick();
  // Pops out, then invokes actionClass(true) and destroys the dialog. Only the first call counts.
  void hideClass();

 private:
  // Pays and hides for the first press only.
  void Take(bool isAd);

  engine::RuntimeState<bool> _hiding;  // hideClass has started the pop-out
};

}  // namespace game
