/*
 * Drives the popup from opening to self-destruction with one coroutine, PlayAnim, to which Open
 * and Close each pass a callback for the step that follows. The panel's scale links the drawing
 * code: ShowAt sets it from a curve and FadeBackdrop reads it back to work out the backdrop's
 * alpha.
 */
#include "sdk/core/pre_permission_popup.h"

#include <algorithm>

#include <glm/vec3.hpp>
#include <string>
#include <utility>

#include "engine/content/type_builder.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "sdk/common/i_remote_config_manager.h"
#include "sdk/common/transform_extensions.h"
#include "sdk/core/tavo_core.h"

namespace tavo {

void PrePermissionPopup::Describe(engine::TypeBuilder<PrePermissionPopup>& type) {
  type.Field("_animParent", &PrePermissionPopup::_animParent)
      .Field("_noButton", &PrePermissionPopup::_noButton)
      .Field("_yesButton", &PrePermissionPopup::_yesButton)
      .Field("_openAnim", &PrePermissionPopup::_openAnim)
      .Field("_closeAnim", &PrePermissionPopup::_closeAnim)
      .Field("_text", &PrePermissionPopup::_text)
      .Field("_tmpText", &PrePermissionPopup::_tmpText)
      .Field("_backdrop", &PrePermissionPopup::_backdrop);
}

PrePermissionPopup::~PrePermissionPopup() {
  // Subtracts only a popup that Awake counted; one freed without waking would otherwise push the
  // count below zero.
  if (*_counted) --wokenCount_;
}

void PrePermissionPopup::Awake() {
  if (!*_counted) {
    *_counted = true;
    ++wokenCount_;
  }
  // Has to be read before FadeBackdrop first writes the alpha: taken after the panel is at scale
  // 0, it would be 0 and the backdrop could not fade in again.
  if (engine::ui::Graphic* backdrop = _backdrop.Get()) _backdropAlpha = backdrop->color().a;
}

void PrePermissionPopup::OnEnable() {
  // The scale goes first because FadeBackdrop derives the alpha from it.
  if (engine::Transform* parent = _animParent.Get()) parent->SetLocalScale(glm::vec3(0.0f));
  FadeBackdrop();
}

void PrePermissionPopup::OnDestroy() {
  _noAction = nullptr;
  _yesAction = nullptr;
}

void PrePermissionPopup::Open(float duration, std::function<void()> noAction, std::function<void()> yesAction) {
  _noAction = std::move(noAction);
  _yesAction = std::move(yesAction);

  if (TavoCore::Instance() != nullptr) {
    IRemoteConfigManager& remoteConfig = TavoCore::RemoteConfigManager();
    // The placeholder manager reports false here, so without a remote configuration module the
    // template's text stays.
    if (remoteConfig.IsInitalized()) {
      std::string message = remoteConfig.GetString(kContentKey, "");
      if (!message.empty()) {
        if (engine::ui::Text* text = _text.Get()) text->SetText(message);
        if (engine::ui::Text* text = _tmpText.Get()) text->SetText(message);
      }
    }
  }

  SetButtonsInteractable(false);
  _animDuration = duration;
  // The callbacks hold a Ref instead of `this`, so each can find out through a null Get() that the
  // popup has gone in the meantime.
  engine::Ref<PrePermissionPopup> self(this);
  StartRoutine(PlayAnim(duration, _openAnim, [self] {
    PrePermissionPopup* popup = self.Get();
    if (popup == nullptr) return;
    if (engine::ui::Button* no = popup->_noButton.Get()) {
      no->onClick.Add([self] {
        if (PrePermissionPopup* p = self.Get()) p->Close(p->_noAction);
      });
    }
    if (engine::ui::Button* yes = popup->_yesButton.Get()) {
      yes->onClick.Add([self] {
        if (PrePermissionPopup* p = self.Get()) p->Close(p->_yesAction);
      });
    }
    popup->SetButtonsInteractable(true);
  }));
}

void PrePermissionPopup::Close(std::function<void()> closeCallback) {
  SetButtonsInteractable(false);
  engine::Ref<PrePermissionPopup> self(this);
  // An opening of 0.5 seconds gives a closing of 0.33.
  StartRoutine(PlayAnim(_animDuration * 0.66f, _closeAnim, [self, closeCallback = std::move(closeCallback)] {
    if (closeCallback) closeCallback();
    // Looked up only after the action has run, because the action may itself have destroyed the
    // popup.
    PrePermissionPopup* popup = self.Get();
    if (popup == nullptr) return;
    popup->_yesAction = nullptr;
    popup->_noAction = nullptr;
    popup->engine().Destroy(popup->object());
  }));
}

// The curve is taken by value: a coroutine keeps its parameters across co_await, whereas a
// reference could outlive what it points to.
engine::Routine PrePermissionPopup::PlayAnim(float duration, engine::AnimationCurve curve,
                                             std::function<void()> callback) {
  float t = 0.0f;
  // With a duration of 0.5 and frames of 0.2 seconds, progress is 0, 0.4, 0.8, and then the call
  // after the loop sets exactly 1. A duration of 0 skips the loop and jumps to the end state.
  while (t < duration) {
    ShowAt(t / duration, curve);
    t += engine().time().UnscaledDeltaTime();
    co_await engine::NextFrame();
  }
  ShowAt(1.0f, curve);
  if (callback) callback();
  engine::log::Info("Callback called");
}

void PrePermissionPopup::ShowAt(float progress, const engine::AnimationCurve& curve) {
  TransformExtensions::ScaleWithCurve(*_animParent, progress, curve);
  FadeBackdrop();
}

void PrePermissionPopup::FadeBackdrop() {
  engine::ui::Graphic* backdrop = _backdrop.Get();
  if (backdrop == nullptr) return;
  const engine::Transform* parent = _animParent.Get();
  // A curve that overshoots to 1.1 still gives 1, so the backdrop does not get darker than the
  // template's. At scale 0.5 a template alpha of 0.6 becomes 0.3; without a panel it is 0.
  const float shown = parent != nullptr ? std::clamp(parent->LocalScale().x, 0.0f, 1.0f) : 0.0f;
  engine::Color color = backdrop->color();
  color.a = _backdropAlpha * shown;
  backdrop->SetColor(color);
}

void PrePermissionPopup::SetButtonsInteractable(bool interactable) {
  if (engine::ui::Button* no = _noButton.Get()) no->SetInteractable(interactable);
  if (engine::ui::Button* yes = _yesButton.Get()) yes->SetInteractable(interactable);
}

}  // namespace tavo
