#include "engine/camera/camera_types.h"

#include <typeinfo>

#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"
#include "engine/content/type_registry.h"
#include "engine/tween/ease.h"

namespace engine {

void RegisterCameraTypes(TypeRegistry& registry) {
  if (registry.FindEnum(std::type_index(typeid(Ease))) == nullptr) registry.AddEnum<Ease>("Ease", kEaseCount);
  registry.AddComponent<VirtualCamera>();
  registry.AddComponent<CameraBrain>();
}

}  // namespace engine
