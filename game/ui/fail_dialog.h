#pragma once
// FailDialog: the panel that closes a failed run. Its close control reloads "Main" behind the
// scene transition, so the same level starts again, and pops the dialog out. Template
// "FailDialog" under the scene object "Canvas", copy named "FailDialog".
//
// Runs:    showClass sets the panel to 0.9 and starts the pop-in (to 1 over `tweenDuration`,
//          out-back); hideClass starts the pop-out (to 0 over `tweenDuration`, in-back); both
//          on unscaled time. NoThanksAnimation starts a colour tween of the decline label (to
//          white at 40 % over 0.3 s after a 2 s delay) on the game's scaled time.
// Touches: the local scale of `insideBgr`; the colour of the label on `noThanksButton`; starts
//          a SceneTransition to "Main".
// Ends:    the pop-out's completion invokes `actionClass(true)` when set, then destroys the
//          dialog's object. The first close press starts the reload and hides; a press after it
//          is ignored, so "Main" is loaded once.
// Faults:  without an active "Canvas", a template, or the component, create throws ScriptError
//          at the caller; NoThanksAnimation throws when `noThanksButton` has no text label.

#include <functional>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/runtime_state.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Button;
class RectTransform;
}  // namespace engine::ui

namespace game {

class FailDialog : public engine::Component {
 public:
  static constexpr const char* kTemplatePath = "FailDialog";
  // The scene the close control reloads.
  static constexpr const char* kMainScene = "Main";

  static void Describe(engine::TypeBuilder<FailDialog>& type);

  engine::Ref<engine::ui::RectTransform> insideBgr;
  engine::Ref<engine::ui::Button> adButton;  // not read by the dialog
  engine::Ref<engine::SceneObject> noThanksButton;
  float tweenDuration = 0.3f;  // seconds of the pop-in and of the pop-out
  // Invoked with true after the pop-out when set; nothing sets it.
  engine::RuntimeState<std::function<void(bool)>> actionClass;  // a copy starts without one

  // A copy of the template under "Canvas", not animated yet.
  static engine::Ref<FailDialog> create();
  // create, then showClass.
  static engine::Ref<FailDialog> show();

  // Sets the panel to 0.9 and starts the pop-in; returns this dialog.
  engine::Ref<FailDialog> showClass();
  // The close control: SceneTransition::load("Main"), then hideClass. Ignored once hiding.
  void onCloseClick();
  // Makes the decline label invisible, then fades it to 40 % over 0.3 s after 2 s (scaled time).
  void NoThanksAnimation();
  // Pops out, then invokes actionClass(true) when set and destroys the dialog. Only the first
  // call counts.
  void hideClass();

 private:
  engine::RuntimeState<bool> _hiding;  // hideClass has started the pop-out
};

}  // namespace game
