/*
 * Fills one registry by calling each module's register function in turn, so a module whose types
 * name another's has to stand below it in the sequence.
 */
#include "engine/engine_types.h"

#include "engine/audio/audio_types.h"
#include "engine/camera/camera_types.h"
#include "engine/physics/physics_types.h"
#include "engine/render/render_types.h"
#include "engine/tween/tween_types.h"
#include "engine/ui/ui_types.h"

namespace engine {

void RegisterEngineTypes(TypeRegistry& registry) {
  RegisterTweenTypes(registry);
  RegisterPhysicsTypes(registry);
  RegisterAudioTypes(registry);
  RegisterRenderTypes(registry);
  RegisterCameraTypes(registry);
  ui::RegisterUiTypes(registry);
}

}  // namespace engine
