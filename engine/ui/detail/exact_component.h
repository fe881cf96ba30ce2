#pragma once
// The UI's per-frame lookups of its own component types: a comparison of each component's
// registered type, where GetComponent would try a dynamic_cast on every component. Only for
// types nothing derives from (RectTransform, Canvas, SafeArea).

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace engine::ui::detail {

template <typename T>
T* FindExactComponent(const SceneObject& object) {
  static const ComponentType* const type = &ComponentTypeOf<T>();
  for (const auto& component : object.Components()) {
    if (&component->Type() == type) return static_cast<T*>(component.get());
  }
  return nullptr;
}

}  // namespace engine::ui::detail
