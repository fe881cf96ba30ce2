#pragma once
// BasicController: the drag controller. Horizontal drags on a full-screen input area become a
// smoothed sideways offset (ControllerBase::moveX) per frame.
//
// The input area's EventTrigger binds its pointer-down, drag and pointer-up events to the three
// handlers below. Each handler moves `positioner` (a rectangle on the screen-space canvas) to
// the pointer, so that its anchored x reads the pointer in canvas units; a drag sets the target
// to the latest delta × 0.01 × sensitivity (replaced, never summed), a release zeroes it.
//
// Runs:    Update every frame while enabled: moveX = Lerp(moveX, target, accelerationLerp),
//          then target = Lerp(target, 0, accelerationLerp × 0.5); both blends per frame.
// Touches: the positioner's transform (moved to the pointer on every pointer event).
// Ends:    no routines, no tweens.
// Faults:  a pointer event with no positioner set (or one that was destroyed) is a script
//          error naming the object; moveX keeps its value.

#include "engine/content/type_builder_fwd.h"
#include "engine/core/ref.h"
#include "game/core/controller_base.h"

namespace engine::ui {
class RectTransform;
struct PointerEventData;
}  // namespace engine::ui

namespace game {

class BasicController : public ControllerBase {
 public:
  // Canvas units to world units of a drag delta.
  static constexpr float kDragScale = 0.01f;

  static void Describe(engine::TypeBuilder<BasicController>& type);

  engine::Ref<engine::ui::RectTransform> positioner;
  float sensitivity = 1.0f;        // gain of a drag delta
  float accelerationLerp = 0.3f;   // per-frame blend factor, clamped to [0, 1]
  float prevPosX = 0.0f;           // positioner's anchored x at the previous pointer event
  float targetPosX = 0.0f;         // offset moveX eases toward, world units

  // Bound in content to the input area's pointer events.
  void onControllerPressDown(const engine::ui::PointerEventData& _e);
  void onControllerPressDrag(const engine::ui::PointerEventData& _e);
  void onControllerPressUp(const engine::ui::PointerEventData& _e);

  void Update() override;

 private:
  // Moves the positioner to the pointer's screen position and returns its anchored x.
  float PlacePositioner(const engine::ui::PointerEventData& _e) const;
};

}  // namespace game
