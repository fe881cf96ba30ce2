#pragma once
// Button: a control that raises onClick when it is pressed and released over it while it is
// interactable, and tints its target graphic by its state.
//
//   button.onClick.Add([] { ... });                          // from code
//   "onClick": [{"object": "Dialog", "component": "SettingsDialog", "method": "onCloseClick"}]
//   button.SetInteractable(false);                           // inert: no clicks, disabled tint
//
// The target graphic (by default the first graphic on the button's object)
// gets its tint from the state: normalColor, pressedColor while a press that began on the
// button is held, disabledColor while not interactable. A non-interactable button still takes
// the pointer hit (nothing under it gets the press), it only does nothing with it.
//
// Content fields and their defaults: docs/content-reference.md.

#include "engine/content/bound_event.h"
#include "engine/content/type_builder_fwd.h"
#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/pointer_handlers.h"

namespace engine::ui {

class Graphic;

class Button : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
 public:
  static void Describe(TypeBuilder<Button>& type);

  // Raised on each click while interactable.
  BoundEvent<> onClick;

  bool interactable() const { return interactable_; }
  void SetInteractable(bool interactable);
  // A press that began on the button is held.
  bool IsPressed() const { return pressed_; }

  Ref<Graphic> targetGraphic;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnPointerDown(const PointerEventData& eventData) override;
  void OnPointerUp(const PointerEventData& eventData) override;
  void OnPointerClick(const PointerEventData& eventData) override;

 private:
  void UpdateTint();

  bool interactable_ = true;
  bool pressed_ = false;
};

}  // namespace engine::ui
