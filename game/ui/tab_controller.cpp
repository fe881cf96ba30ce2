/*
 * Moves a given tab to sibling index tabCount: with tabCount 3 and at least four siblings, the tab
 * becomes the fourth child.
 */
#include "game/ui/tab_controller.h"

#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace game {

void TabController::Describe(engine::TypeBuilder<TabController>& type) {
  type.Field("tabCount", &TabController::tabCount).Method("SetTabFront", &TabController::SetTabFront);
}

void TabController::SetTabFront(engine::SceneObject& tabObject) { tabObject.transform().SetSiblingIndex(tabCount); }

}  // namespace game
