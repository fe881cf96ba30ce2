#pragma once
// LevelStartDialog: the panel over the track while a run waits for the first touch. Made from
// the template "LevelStartDialog" under "MainUI", "SafeArea" or "Canvas" (the first that
// exists, else the scene root), copy named "LevelStartDialog". The game manager shows it with
// a zero offset and no callback and hides it on the first touch.
//
// Runs:    showClass sets the panel to 0.9 and starts the pop-in tween (to 1 over 0.3 s,
//          out-back); hideClass starts the pop-out tween (to 0 over 0.3 s, in-back). Both on
//          unscaled time: they play at time scale 0. No routine, no per-frame work.
// Touches: the local scale of `_insideBgr`; the callback's targets.
// Ends:    the pop-out's completion invokes the callback, then destroys the dialog's object. A
//          second hideClass during the pop-out does nothing.
// Faults:  a missing template or component throws ScriptError at the caller of create/show; a
//          template without `_insideBgr` throws when shown or hidden.

#include <functional>

#include <glm/vec2.hpp>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/runtime_state.h"

namespace engine::ui {
class RectTransform;
}

namespace game {

// Called once the level start dialog has popped out, before it is destroyed; may be empty.
using LevelStartAction = std::function<void()>;

class LevelStartDialog : public engine::Component {
 public:
  static constexpr const char* kTemplatePath = "LevelStartDialog";

  static void Describe(engine::TypeBuilder<LevelStartDialog>& type);

  // A copy of the template, not animated yet.
  static engine::Ref<LevelStartDialog> create();
  // create, then showClass. `initialOffset` has no effect on the placement.
  static engine::Ref<LevelStartDialog> show(glm::vec2 initialOffset, LevelStartAction callback);

  // Stores the callback and starts the pop-in; returns this dialog.
  engine::Ref<LevelStartDialog> showClass(glm::vec2 initialOffset, LevelStartAction callback);
  // Pops out, then invokes the callback and destroys the dialog. Only the first call counts.
  void hideClass();

 private:
  engine::Ref<engine::ui::RectTransform> _insideBgr;
  engine::RuntimeState<LevelStartAction> _callbackAction;  // a copy starts without one
  engine::RuntimeState<bool> _hiding;  // hideClass has started the pop-out
};

}  // namespace game
