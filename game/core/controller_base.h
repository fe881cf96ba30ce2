#pragma once
// ControllerBase: the input contract between a controller and the Player. A controller
// writes the sideways offset it wants for the current frame into moveX; the Player reads it
// every frame it is enabled.
//
// Runs:    nothing of its own; derived controllers run their per-frame step.
// Touches: nothing outside itself.
// Ends:    no routines, no tweens.
// Faults:  none.

#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"

namespace game {

class ControllerBase : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<ControllerBase>& type);

  // Sideways offset requested for the current frame, in world units.
  float moveX() const { return mMoveX; }
  void SetMoveX(float value) { mMoveX = value; }
  // Kept for controllers that steer on a second axis; nothing writes or reads it.
  float moveY() const { return mMoveY; }
  void SetMoveY(float value) { mMoveY = value; }

 protected:
  float mMoveX = 0.0f;
  float mMoveY = 0.0f;
};

}  // namespace game
