/*
 * Adds AnalyticsManager to the type registry as a component, so that content can create it.
 */
#include "sdk/analytics/analytics_types.h"

#include "engine/content/type_builder.h"
#include "engine/content/type_registry.h"
#include "sdk/analytics/analytics_manager.h"

namespace tavo {

void RegisterSdkAnalyticsTypes(engine::TypeRegistry& registry) { registry.AddComponent<AnalyticsManager>(); }

}  // namespace tavo
