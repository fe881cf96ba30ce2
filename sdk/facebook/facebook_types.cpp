/*
 * Registers the Facebook bootstrap module and analytics provider as components, giving the
 * engine's type registry both types in one call.
 */
#include "sdk/facebook/facebook_types.h"

#include "engine/content/type_builder.h"
#include "engine/content/type_registry.h"
#include "sdk/facebook/facebook_analytics_provider.h"
#include "sdk/facebook/facebook_initializer.h"

namespace tavo {

void RegisterSdkFacebookTypes(engine::TypeRegistry& registry) {
  registry.AddComponent<FacebookInitializer>();
  registry.AddComponent<FacebookAnalyticsProvider>();
}

}  // namespace tavo
