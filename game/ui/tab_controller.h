#pragma once
// TabController: brings one tab of a tabbed panel to a fixed place among its siblings, so it
// draws over the tabs before that place.
//
// Runs:    SetTabFront when content calls it. Touches: the tab's sibling index. Ends: nothing
//          runs over frames. Faults: a place past the last child puts the tab last.

#include <cstdint>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"

namespace engine {
class SceneObject;
}

namespace game {

class TabController : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<TabController>& type);

  int32_t tabCount = 0;

  // Moves `tabObject` to place tabCount among its parent's children (0 first; later children
  // draw over earlier ones). Nothing else changes.
  void SetTabFront(engine::SceneObject& tabObject);
};

}  // namespace game
