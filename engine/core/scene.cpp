/*
 * Defines Scene's destructor where SceneObject is complete, so roots_ can delete its objects.
 */
#include "engine/core/scene.h"

#include "engine/core/scene_object.h"

namespace engine {

Scene::~Scene() = default;

}  // namespace engine
