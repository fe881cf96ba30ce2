/*
 * Runs hooks so that their exceptions end in the log, and walks the objects of all scenes,
 * survivors last, for the searches by type.
 */
#pragma once
// Template part of engine.h.

#include <exception>

#include "engine/core/scene_object.h"

namespace engine {

template <typename F>
void Engine::Guarded(Component& component, F&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    ReportException(&component, e.what());
  } catch (...) {
    ReportException(&component, "unknown exception");
  }
}

template <typename F>
void Engine::ForEachObject(F&& visit, bool includeInactive) const {
  auto walkScene = [&](const Scene& scene) {
    // The size is read again each round, so roots that visit appends are visited too.
    for (size_t i = 0; i < scene.Roots().size(); ++i) scene.Roots()[i]->VisitHierarchy(visit, includeInactive);
  };
  for (auto& scene : scenes_) walkScene(*scene);
  walkScene(*survivors_);
}

template <typename T>
T* Engine::FindObjectOfType(bool includeInactive) const {
  T* found = nullptr;
  ForEachObject(
      [&](SceneObject& o) {
        // The walk cannot stop early; the test keeps later objects from replacing the first hit.
        if (found == nullptr) found = o.GetComponent<T>();
      },
      includeInactive);
  return found;
}

template <typename T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  ForEachObject(
      [&](SceneObject& o) {
        for (auto* t : o.GetComponents<T>()) out.push_back(t);
      },
      includeInactive);
  return out;
}

}  // namespace engine
