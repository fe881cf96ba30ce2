#pragma once
// CollectableObject: the base of everything on the track that the tornado can take or run into
// (holes and props). It belongs to a level through LevelBaseItem::owner, through which it
// reports to the level manager.
//
// Runs: OnTriggerEnter, inside the physics step's report delivery (props replace it with
//   their own rule).
// Touches: the owning level's level manager (handleCollectObject) when the player's body, a
//   collider tagged "Player", enters its trigger; a person entering it gets hitObstacle(this).
// Ends: nothing of its own runs over time.
// Faults: a player touching an object without an owning level, or whose level has no level
//   manager, raises a script error naming the object (and disappear() is not called).

#include "engine/content/type_builder_fwd.h"
#include "game/core/collectable_type.h"
#include "game/core/level_base_item.h"

namespace engine {
class Collider;
}

namespace game {

class LevelManager;
class Prop;

class CollectableObject : public LevelBaseItem {
 public:
  // The tag of the player's body and of a hole's trigger.
  static constexpr const char* kPlayerTag = "Player";
  static constexpr const char* kHoleTag = "Hole";

  static void Describe(engine::TypeBuilder<CollectableObject>& type);

  // Set in the level content; nothing in the game reads it (a hole is told by its class).
  CollectableType type = CollectableType::CURRENCY;

  // Virtual operations in this order; both do nothing here.
  virtual void disappear() {}
  // `obstacle` may be null.
  virtual void hitObstacle(CollectableObject* obstacle) { (void)obstacle; }

  // The trigger rule of a collectable that is not a prop.
  void OnTriggerEnter(engine::Collider& other) override;

 protected:
  // The level manager this item reports to: null unless `owner` exists and has one.
  LevelManager* ReportTarget() const;
  // The person (a prop whose IsPeople() is true) on the collider's object, or null.
  static Prop* PersonOn(engine::Collider& collider);
};

}  // namespace game
