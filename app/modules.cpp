#include "app/modules.h"

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_types.h"
#include "engine/camera/camera_system.h"
#include "engine/camera/camera_types.h"
#include "engine/content/content.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/preferences.h"
#include "engine/render/render_system.h"
#include "engine/render/render_types.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"
#include "game/core/game_types.h"
#include "platform/common/services.h"
#include "sdk/analytics/analytics_types.h"
#include "sdk/appsflyer/appsflyer_types.h"
#include "sdk/common/common_types.h"
#include "sdk/core/core_types.h"
#include "sdk/facebook/facebook_types.h"
#include "sdk/firebase/firebase_types.h"
#include "sdk/gameanalytics/gameanalytics_types.h"

namespace app {

void RegisterModuleTypes(engine::TypeRegistry& registry) {
  // Engine modules first, then the SDK, then the game.
  engine::RegisterPhysicsTypes(registry);
  engine::RegisterAudioTypes(registry);
  engine::RegisterRenderTypes(registry);
  engine::RegisterCameraTypes(registry);  // also names the eases for content
  engine::ui::RegisterUiTypes(registry);
  tavo::RegisterSdkCommonTypes(registry);
  tavo::RegisterSdkCoreTypes(registry);
  tavo::RegisterSdkAnalyticsTypes(registry);
  tavo::RegisterSdkFirebaseTypes(registry);
  tavo::RegisterSdkFacebookTypes(registry);
  tavo::RegisterSdkAppsFlyerTypes(registry);
  tavo::RegisterSdkGameAnalyticsTypes(registry);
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
  platform::ConfigureServices(engine, context.dataDirectory);
  engine.AddSystem<engine::CameraSystem>(engine);  // OnLateUpdate: virtual cameras, then the brains
  // Last: it draws the frame in its OnDraw, once the UI has filled the overlay. Headless it has
  // no renderer and only keeps the cameras (Camera::Main) and renderers listed.
  engine.AddSystem<engine::RenderSystem>(engine, context.renderer);
}

}  // namespace app
