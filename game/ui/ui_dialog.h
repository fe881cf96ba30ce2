#pragma once
// UIDialog: the base of the generic dialogs, a component on the root of a dialog template.
// A dialog exists only while it is on screen: `create<T>` copies the template named after the
// class T (resource path and copy name "T") under "MainUI", "SafeArea" or "Canvas" (the first
// that exists, else the scene root); `showClass` pops the inner panel in; `hideClass` pops it
// out, then calls the callback given to `show` and destroys the dialog.
//
// Runs:    showClassInternal, a routine started by showClass whose first step runs inside the
//          call: it sets the panel to 0.9, starts the pop-in tween (0.3 s, out-back) and ends
//          one frame later without waiting for the tween. hideClass starts the pop-out tween
//          (0.3 s to 0, in-back). Both tweens run on unscaled time, so they play at time scale 0.
// Touches: the local scale of `_insideBgr` only; the callback's targets.
// Ends:    the pop-out's completion destroys the dialog's object, which ends its routine and
//          tweens; a second hideClass while the first pops out does nothing, so the callback
//          runs once and the object is destroyed once.
// Faults:  a missing template or a template root without T throws ScriptError at the caller
//          of create/show; a template without `_insideBgr` is a script error when shown (logged
//          by the routine) or hidden (thrown).

#include <functional>
#include <string>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/runtime_state.h"
#include "game/ui/dialog_factory.h"

namespace engine::ui {
class RectTransform;
}

namespace game {

// What a dialog calls when its pop-out has ended, just before it is destroyed. A caller with
// several targets wraps them in one function. May be empty.
using UIDialogCallback = std::function<void()>;

class UIDialog : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<UIDialog>& type);

  // Unused by the factory (the template path is the class name); empty unless a subclass says.
  virtual std::string ResourcePath() const { return _resourcePath; }

  // A copy of the template named after T, under the first of "MainUI", "SafeArea", "Canvas"
  // that exists (else at the scene root), named after T; not animated yet.
  template <typename T>
  static engine::Ref<T> create();
  // create<T>, then showClass<T>(callback) on the new dialog.
  template <typename T>
  static engine::Ref<T> show(UIDialogCallback callback);

  // Stores the callback and starts showClassInternal; returns this dialog as a T (empty when
  // it is not a T). The pop-in is still running when it returns.
  template <typename T>
  engine::Ref<T> showClass(UIDialogCallback callback);

  // Pops the panel out over 0.3 s of unscaled time, then invokes the callback and destroys
  // the dialog. Only the first call counts.
  void hideClass();

  // The pop-in: 0.9 to 1 over 0.3 s, out-back, unscaled; the routine waits one frame.
  virtual engine::Routine showClassInternal();

 protected:
  // Starts showClassInternal with the callback stored.
  void ShowWith(UIDialogCallback callback);

  engine::Ref<engine::ui::RectTransform> _insideBgr;

 private:
  engine::RuntimeState<UIDialogCallback> _callbackAction;  // a copy starts without one
  std::string _resourcePath;
  engine::RuntimeState<bool> _hiding;  // hideClass has started the pop-out
};

template <typename T>
engine::Ref<T> UIDialog::create() {
  static_assert(std::is_base_of_v<UIDialog, T>, "create<T>: T must derive from UIDialog");
  const std::string& path = engine::ComponentTypeOf<T>().name;
  engine::Transform* parent = dialog::FindFirstParent({dialog::kMainUi, dialog::kSafeArea, dialog::kCanvas});
  engine::SceneObject& copy = dialog::InstantiateTemplate(path, parent);
  return dialog::RequireDialog<T>(copy, path);
}

template <typename T>
engine::Ref<T> UIDialog::show(UIDialogCallback callback) {
  engine::Ref<T> made = create<T>();
  return made->template showClass<T>(std::move(callback));
}

template <typename T>
engine::Ref<T> UIDialog::showClass(UIDialogCallback callback) {
  ShowWith(std::move(callback));
  return engine::Ref<T>(dynamic_cast<T*>(this));
}

}  // namespace game
