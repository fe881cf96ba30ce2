#include "app/modules.h"

#include "engine/audio/audio_device.h"
#include "engine/camera/camera_system.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/engine_types.h"
#include "engine/input/haptics.h"
#include "engine/input/input.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/preferences.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_system.h"
#include "game/core/game_types.h"
#include "platform/common/services.h"
#include "platform/haptics/haptics_stand_in.h"
#include "sdk/sdk_types.h"

namespace app {

void RegisterModuleTypes(engine::TypeRegistry& registry) {
  // The engine first, then the SDK, then the game: each layer names the types of the one before.
  engine::RegisterEngineTypes(registry);
  tavo::RegisterSdkTypes(registry);
  game::RegisterGameTypes(registry);
}

void AddModuleSystems(const AppContext& context) {
  engine::Engine& engine = context.engine;
  // The order systems are added is the order their hooks run within each frame phase.
  if (context.prefs != nullptr) engine.AddSystem<engine::Preferences>(*context.prefs);
  engine.AddSystem<engine::Input>(engine);        // OnInput: reads this frame's pointer and keys
  engine.AddSystem<engine::ui::UiSystem>(engine);  // OnInput: delivers pointer events; OnDraw: fills the overlay
  engine.AddSystem<engine::PhysicsWorld>(engine::PhysicsSettingsFrom(context.content.Project()));
  engine.AddSystem<engine::TweenSystem>(engine);
  engine.AddSystem<engine::AudioDevice>(engine, engine::AudioDeviceSettings{.silent = context.headless});
  // The service stand-ins: services.json of the data directory, records under its services/.
  if (context.configureServices) platform::ConfigureServices(engine, context.dataDirectory);
  // Pulses are recorded with the services; a window's run also rumbles a game controller.
  engine.AddSystem<engine::Haptics>(platform::haptics::MakeOutput(!context.headless));
  engine.AddSystem<engine::CameraSystem>(engine);  // OnLateUpdate: virtual cameras, then the brains
  // Last: it draws the frame in its OnDraw, once the UI has filled the overlay. Headless it has
  // no renderer and only keeps the cameras (Camera::Main) and renderers listed.
  engine.AddSystem<engine::RenderSystem>(engine, context.renderer);
  // Smooth edges: the edge filter. On the busiest frame of the biggest level (bench_draw_game,
  // llvmpipe, 540 x 960, a shared machine, two runs) it cost 10.4 and 13.6 ms against 5.4 and
  // 7.5 without smoothing, 2x multisampling 10.4 and 14.5, 4x 11.4 and 15.2; in windowed play of
  // that level, back to back, its median frame was 22.8 ms where 4x gave 29.1.
  if (context.renderer != nullptr) context.renderer->Settings().fxaa = true;
}

}  // namespace app
