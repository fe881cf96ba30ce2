#pragma once
// EndGameDialog: the twin of LevelStartDialog for the end of a level, with its own template and
// callback type. Made from the template "EndGameDialog" under "MainUI", "SafeArea" or "Canvas"
// (the first that exists, else the scene root), copy named "EndGameDialog". Nothing in the
// game flow opens it yet.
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

// Called once the end-game dialog has popped out, before it is destroyed; may be empty.
using EndgameActionCallback = std::function<void()>;

class EndGameDialog : public engine::Component {
 public:
  static constexpr const char* kTemplatePath = "EndGameDialog";

  static void Describe(engine::TypeBuilder<EndGameDialog>& type);

  // A copy of the template, not animated yet.
  static engine::Ref<EndGameDialog> create();
  // create, then showClass. `initialOffset` has no effect on the placement.
  static engine::Ref<EndGameDialog> show(glm::vec2 initialOffset, EndgameActionCallback callback);

  // Stores the callback and starts the pop-in; returns this dialog.
  engine::Ref<EndGameDialog> showClass(glm::vec2 initialOffset, EndgameActionCallback callback);
  // Pops out, then invokes the callback and destroys the dialog. Only the first call counts.
  void hideClass();

 private:
  engine::Ref<engine::ui::RectTransform> _insideBgr;
  engine::RuntimeState<EndgameActionCallback> _callbackAction;  // a copy starts without one
  engine::RuntimeState<bool> _hiding;  // hideClass has started the pop-out
};

}  // namespace game
