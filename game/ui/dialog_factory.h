#pragma once
// How the game's dialogs are made and animated: the parent look-up, the copy of a dialog's
// template from the top level of the resources, and the pop-in / pop-out scale tweens of a
// dialog's inner panel. Every dialog class of this folder goes through these helpers, so the
// family behaves alike; the classes differ only in which parents they accept and what they
// call back.
//
// Faults: a missing template, a template whose root lacks the dialog component, or a missing
// required parent throws engine::ScriptError naming what is missing; nothing is left behind.

#include <functional>
#include <initializer_list>
#include <string_view>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"

namespace engine {
class Transform;
}

namespace game::dialog {

// The parents a dialog with the fallback search tries, in this order.
inline constexpr std::string_view kMainUi = "MainUI";
inline constexpr std::string_view kSafeArea = "SafeArea";
inline constexpr std::string_view kCanvas = "Canvas";
inline constexpr std::string_view kUiCanvas = "UICanvas";

// Pop-in starts from this uniform scale of the inner panel.
inline constexpr float kPopInStartScale = 0.9f;
// The duration of the pop-in and pop-out of the dialogs that hold no duration of their own.
inline constexpr float kPopDuration = 0.3f;

// The transform of the first active object named by one of `names`, tried in order (a later
// name is tried only when no active object has the earlier one); null when none exists.
engine::Transform* FindFirstParent(std::initializer_list<std::string_view> names);
// The transform of the first active object named `name`; throws ScriptError when none exists.
engine::Transform& RequireParent(std::string_view name, std::string_view dialogName);

// Copies the template at resource path `path` under `parent` (null: the active scene's root),
// keeping the template's local placement, and names the copy `path`. Awake and OnEnable of the
// copy run inside the call.
engine::SceneObject& InstantiateTemplate(std::string_view path, engine::Transform* parent);

// The copy's dialog component T; a copy without one is destroyed and ScriptError is thrown.
template <typename T>
engine::Ref<T> RequireDialog(engine::SceneObject& copy, std::string_view path);

// Sets the panel's local scale to kPopInStartScale and tweens it to 1 over `duration` seconds
// of unscaled time with the out-back ease.
engine::Tween PopIn(engine::Transform& panel, float duration);
// Tweens the panel's local scale to 0 over `duration` seconds of unscaled time with the in-back
// ease; the caller attaches what runs at its end.
engine::Tween PopOut(engine::Transform& panel, float duration);

// The end of every pop-out: invokes `callback` when set, then destroys `dialog` (also when the
// callback throws; the exception then goes on to the tween's guard, which logs it).
void CallBackAndDestroy(engine::SceneObject& dialog, const std::function<void()>& callback);

// Thrown for a template root without its dialog component (defined in the .cpp, after the
// copy is destroyed).
[[noreturn]] void ThrowMissingComponent(engine::SceneObject& copy, std::string_view path,
                                        std::string_view componentName);

template <typename T>
engine::Ref<T> RequireDialog(engine::SceneObject& copy, std::string_view path) {
  if (T* dialog = copy.GetComponent<T>()) return engine::Ref<T>(dialog);
  ThrowMissingComponent(copy, path, engine::ComponentTypeOf<T>().name);
}

}  // namespace game::dialog
