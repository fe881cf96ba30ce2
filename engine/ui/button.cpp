/*
 * Keeps a button's pressed and interactable state and shows it as a tint on the target graphic.
 * Pointer down and up change the pressed state and go through UpdateTint; the click arrives as a
 * separate call and only raises onClick.
 */
#include "engine/ui/button.h"

#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

void Button::Describe(TypeBuilder<Button>& type) {
  type.Field("onClick", &Button::onClick)
      .Field("interactable", &Button::interactable_)
      .Field("targetGraphic", &Button::targetGraphic)
      .Field("normalColor", &Button::normalColor)
      .Field("pressedColor", &Button::pressedColor)
      .Field("disabledColor", &Button::disabledColor);
}

void Button::SetInteractable(bool interactable) {
  interactable_ = interactable;
  // Dropping the press here means a button made interactable again before the release shows
  // normalColor, not pressedColor.
  if (!interactable_) pressed_ = false;
  UpdateTint();
}

void Button::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Button::OnEnable() { UpdateTint(); }

void Button::OnDisable() {
  pressed_ = false;
  // White is neutral when multiplied, so the graphic returns to its own colour; OnEnable applies
  // the state tint again.
  if (Graphic* graphic = targetGraphic.Get()) graphic->SetTint(Color::White());
}

void Button::OnPointerDown(const PointerEventData& /*eventData*/) {
  if (!interactable_) return;
  pressed_ = true;
  UpdateTint();
}

void Button::OnPointerUp(const PointerEventData& /*eventData*/) {
  pressed_ = false;
  UpdateTint();
}

void Button::OnPointerClick(const PointerEventData& /*eventData*/) {
  if (!interactable_ || !IsActiveAndEnabled()) return;
  onClick.Raise();
}

void Button::UpdateTint() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();  // a graphic added after the button
  Graphic* graphic = targetGraphic.Get();
  if (graphic == nullptr) return;
  graphic->SetTint(!interactable_ ? disabledColor : pressed_ ? pressedColor : normalColor);
}

}  // namespace engine::ui
