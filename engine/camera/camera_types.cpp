/*
 * Makes the virtual camera and the brain usable from content by adding both to the type registry.
 */
#include "engine/camera/camera_types.h"

#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"
#include "engine/content/type_registry.h"

namespace engine {

void RegisterCameraTypes(TypeRegistry& registry) {
  registry.AddComponent<VirtualCamera>();
  registry.AddComponent<CameraBrain>();
}

}  // namespace engine
