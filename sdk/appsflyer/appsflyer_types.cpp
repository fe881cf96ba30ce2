/*
 * Adds the AppsFlyer module and provider as components, and the configuration as an asset, since
 * it is loaded by path rather than placed on an object.
 */
#include "sdk/appsflyer/appsflyer_types.h"

#include "engine/content/type_builder.h"
#include "engine/content/type_registry.h"
#include "sdk/appsflyer/af_analytics_provider.h"
#include "sdk/appsflyer/af_initializer.h"
#include "sdk/appsflyer/attribution_configuration.h"

namespace tavo {

void RegisterSdkAppsFlyerTypes(engine::TypeRegistry& registry) {
  registry.AddComponent<AFInitializer>();
  registry.AddComponent<AFAnalyticsProvider>();
  registry.AddAsset<AttributionConfiguration>();
}

}  // namespace tavo
