#include "game/props/collectable_object.h"

#include "engine/content/type_builder.h"
#include "engine/core/error.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/core/level.h"
#include "game/core/level_manager.h"
#include "game/props/prop.h"

namespace game {

void CollectableObject::Describe(engine::TypeBuilder<CollectableObject>& type) {
  type.Base<LevelBaseItem>().Field("type", &CollectableObject::type);
}

void CollectableObject::OnTriggerEnter(engine::Collider& other) {
  if (other.CompareTag(kPlayerTag)) {
    // Holes and other non-prop collectables always belong to a level: one without is a
    // content fault, reported with the object rather than silently ignored.
    LevelManager* manager = ReportTarget();
    if (manager == nullptr) {
      throw engine::ScriptError(DisplayName() + " was touched by the player but belongs to no level manager");
    }
    manager->handleCollectObject(*this);
    disappear();
    return;
  }
  if (Prop* person = PersonOn(other)) person->hitObstacle(this);
}

LevelManager* CollectableObject::ReportTarget() const {
  Level* level = owner.Get();
  return level != nullptr ? level->owner.Get() : nullptr;
}

Prop* CollectableObject::PersonOn(engine::Collider& collider) {
  Prop* prop = collider.object().GetComponent<Prop>();
  return prop != nullptr && prop->IsPeople() ? prop : nullptr;
}

}  // namespace game
