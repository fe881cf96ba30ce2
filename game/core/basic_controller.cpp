/*
 * Turns pointer positions into the sideways offset mMoveX. The pointer handlers write prevPosX and
 * targetPosX, and Update eases the offset toward the target while the target itself decays. A
 * press has to come before a drag, because the drag measures from the stored position.
 */
#include "game/core/basic_controller.h"

#include "engine/content/type_builder.h"
#include "engine/core/transform.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/rect_transform.h"
#include "game/core/configs.h"

namespace game {

void BasicController::Describe(engine::TypeBuilder<BasicController>& type) {
  type.Base<ControllerBase>()
      .Field("positioner", &BasicController::positioner)
      .Field("sensitivity", &BasicController::sensitivity)
      .Field("accelerationLerp", &BasicController::accelerationLerp)
      .Field("prevPosX", &BasicController::prevPosX)
      .Field("targetPosX", &BasicController::targetPosX)
      .Method("onControllerPressDown", &BasicController::onControllerPressDown)
      .Method("onControllerPressDrag", &BasicController::onControllerPressDrag)
      .Method("onControllerPressUp", &BasicController::onControllerPressUp);
}

void BasicController::Update() {
  // The offset moves before the target decays. With accelerationLerp 0.3, an offset of 0 and a
  // target of 1 become 0.3 and 0.85.
  mMoveX = Lerp(mMoveX, targetPosX, accelerationLerp);
  targetPosX = Lerp(targetPosX, 0.0f, accelerationLerp * 0.5f);
}

void BasicController::onControllerPressDown(const engine::ui::PointerEventData& _e) {
  prevPosX = PlacePositioner(_e);
}

void BasicController::onControllerPressDrag(const engine::ui::PointerEventData& _e) {
  const float x = PlacePositioner(_e);
  // At sensitivity 1, a drag of 50 canvas units since the previous event gives a target of 0.5.
  targetPosX = sensitivity * ((x - prevPosX) * kDragScale);
  prevPosX = x;
}

// The offset itself is left alone, so Update eases it back instead of snapping.
void BasicController::onControllerPressUp(const engine::ui::PointerEventData& /*_e*/) { targetPosX = 0.0f; }

float BasicController::PlacePositioner(const engine::ui::PointerEventData& _e) const {
  engine::ui::RectTransform& rect = *positioner;  // a missing positioner throws a script error
  rect.transform().SetPosition({_e.position.x, _e.position.y, 0.0f});
  return rect.anchoredPosition().x;
}

}  // namespace game
