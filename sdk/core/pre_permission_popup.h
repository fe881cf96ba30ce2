#pragma once
// PrePermissionPopup: the small dialog that asks the player to agree to tracking before any
// system prompt. It lives on the root of its template (a canvas); the consent module makes a
// copy, opens it and gets the answer through the action of the button pressed.
//
//   invisible (made; _animParent at scale 0) -> Open: opening animation, buttons inert ->
//   buttons armed -> a press: Close, closing animation, buttons inert -> the pressed button's
//   action runs, then the popup destroys itself.
// Both animations run on unscaled time, so they play while the game is paused.
// The full-screen backdrop (optional) lies outside the scaled panel; it fades with the
// animations instead (its alpha follows the panel's scale, clamped to 0..1), so nothing of the
// copy shows, nor dims the game, before Open.
//
// Content fields and their defaults: docs/content-reference.md.

#include <functional>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/runtime_state.h"
#include "engine/tween/animation_curve.h"

namespace engine {
class Transform;
}
namespace engine::ui {
class Button;
class Graphic;
class Text;
}  // namespace engine::ui

namespace tavo {

class PrePermissionPopup : public engine::Component {
 public:
  // The remote configuration key of the message; an empty answer keeps the template's text.
  static constexpr const char* kContentKey = "PrePermissionContent";

  static void Describe(engine::TypeBuilder<PrePermissionPopup>& type);

  // Sets the message, plays the opening animation over `duration` seconds, then arms the
  // buttons: "No" closes with `noAction`, "Yes" with `yesAction`.
  void Open(float duration, std::function<void()> noAction, std::function<void()> yesAction);
  // Disarms the buttons, plays the closing animation (0.66 of the opening's duration), then
  // runs `closeCallback` (when set) and destroys the popup.
  void Close(std::function<void()> closeCallback);
  // Scales _animParent along `curve` over `duration` seconds of unscaled time, then sets
  // curve(1), runs `callback` (when set) and logs "Callback called".
  engine::Routine PlayAnim(float duration, engine::AnimationCurve curve, std::function<void()> callback);

  // Keeps the backdrop's alpha from the template.
  void Awake() override;
  // Hides the panel (scale 0) and the backdrop until Open animates them.
  void OnEnable() override;
  void OnDestroy() override;

  ~PrePermissionPopup() override;

  // How many popups have woken (Awake) and are not yet freed. A popup in a scene has woken, so
  // while this is 0 no scene holds one: a search of the scenes for one can be skipped.
  static int WokenCount() { return wokenCount_; }

  engine::ui::Button* noButton() const { return _noButton.Get(); }
  engine::ui::Button* yesButton() const { return _yesButton.Get(); }

 private:
  void SetButtonsInteractable(bool interactable);
  // Scales _animParent to curve(progress) and fades the backdrop with it.
  void ShowAt(float progress, const engine::AnimationCurve& curve);
  void FadeBackdrop();

  engine::Ref<engine::Transform> _animParent;  // the transform the animations scale
  engine::Ref<engine::ui::Button> _noButton;
  engine::Ref<engine::ui::Button> _yesButton;
  engine::AnimationCurve _openAnim;  // from progress 0..1 to a uniform scale
  engine::AnimationCurve _closeAnim;
  engine::Ref<engine::ui::Text> _text;  // the message's label; may be null, as may _tmpText
  // The rich-text label of the message; this engine has one kind of label, so it is a Text too.
  engine::Ref<engine::ui::Text> _tmpText;
  std::function<void()> _noAction;
  std::function<void()> _yesAction;
  float _animDuration = 0.0f;
  engine::Ref<engine::ui::Graphic> _backdrop;  // dims the screen behind the panel; may be null
  float _backdropAlpha = 1.0f;  // the template's, reached when the panel is at full scale
  engine::RuntimeState<bool> _counted;  // this popup is in wokenCount_

  static inline int wokenCount_ = 0;
};

}  // namespace tavo
