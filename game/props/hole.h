#pragma once
// Hole: a hazard on the track. When the player's body enters its trigger (tagged "Hole" in the
// level content) it is reported to the level manager, and the game manager decides what the
// hit costs. Its parent object carries the collider of the ground piece it cuts through: a
// prop or a person that touches the trigger stops colliding with that piece and falls.
//
// Runs: the trigger rule of CollectableObject.
// Touches: only through CollectableObject's reports.
// Ends: nothing runs over time.
// Faults: a hole without a parent collider makes the props that touch it raise a script error
//   (Prop::hitObstacle).

#include "engine/content/type_builder_fwd.h"
#include "game/props/collectable_object.h"

namespace game {

class Hole : public CollectableObject {
 public:
  static void Describe(engine::TypeBuilder<Hole>& type);

  // A hole stays where it is when touched.
  void disappear() override {}
};

}  // namespace game
