// Must not compile: a component whose member cannot be copied, so a copy of its template would
// fail only at run time. The build refuses it and points at engine::RuntimeState.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

class Holder : public engine::Component {
 public:
  std::unique_ptr<int> cache;  // belongs in engine::RuntimeState<std::unique_ptr<int>>
};

void Add(engine::SceneObject& object) { object.AddComponent<Holder>(); }
