/*
 * Adds the GameAnalytics bootstrap module and event provider to the type registry as components,
 * each described by its own Describe.
 */
#include "sdk/gameanalytics/gameanalytics_types.h"

#include "engine/content/type_builder.h"
#include "engine/content/type_registry.h"
#include "sdk/gameanalytics/ga_analytics_provider.h"
#include "sdk/gameanalytics/ga_initializer.h"

namespace tavo {

void RegisterSdkGameAnalyticsTypes(engine::TypeRegistry& registry) {
  registry.AddComponent<GAInitializer>();
  registry.AddComponent<GAAnalyticsProvider>();
}

}  // namespace tavo
