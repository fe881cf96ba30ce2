#include "app/modules.h"

#include "engine/camera/camera_system.h"
#include "engine/camera/camera_types.h"
#include "engine/content/content.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/render_system.h"
#include "engine/render/render_types.h"
#include "platform/common/services.h"
#include "sdk/analytics/analytics_types.h"
#include "sdk/appsflyer/appsflyer_types.h"
#include "sdk/facebook/facebook_types.h"
#include "sdk/firebase/firebase_types.h"
#include "sdk/gameanalytics/gameanalytics_types.h"

namespace app {

void RegisterModuleTypes(engine::TypeRegistry& registry) {
  engine::RegisterRenderTypes(registry);
  engine::RegisterCameraTypes(registry);  // after the tween types: it adds the ease names if they did not
  // The analytics manager and the four services (modules, providers, AttributionConfiguration).
  tavo::RegisterSdkAnalyticsTypes(registry);
  tavo::RegisterSdkFirebaseTypes(registry);
  tavo::RegisterSdkFacebookTypes(registry);
  tavo::RegisterSdkAppsFlyerTypes(registry);
  tavo::RegisterSdkGameAnalyticsTypes(registry);
  // Each module registers its types here, engine modules first, then the SDK, then the game:
  //   engine::RegisterPhysicsTypes(registry);
  //   engine::RegisterTweenTypes(registry);
  //   engine::RegisterRenderTypes(registry);
  //   engine::RegisterUiTypes(registry);
  //   tavo::RegisterSdkTypes(registry);
  //   game::RegisterGameTypes(registry);
}

void AddModuleSystems(const AppContext& context) {
  (void)context;
  // Each module adds its engine systems here, in the order their frame hooks must run:
  //   input (context.headless: scripted), physics (context.content.Project() for layers and
  //   gravity), tweens, camera brain, render (none when headless), UI, audio, the platform
  //   stand-ins (context.dataDirectory), and the preference store for the game (context.prefs).
  // The service stand-ins: services.json of the data directory, records under its services/.
  platform::ConfigureServices(context.engine, context.dataDirectory);
  context.engine.AddSystem<engine::CameraSystem>(context.engine);
  // Keep it after the UI: it draws the frame in its OnDraw, once the UI has filled the overlay.
  // Headless it has no renderer and only keeps the cameras (Camera::Main) and renderers listed.
  context.engine.AddSystem<engine::RenderSystem>(context.engine, context.renderer);
}

}  // namespace app
