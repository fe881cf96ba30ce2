/*
 * Hands the type registry two component bases and three enums, so that content can refer to them;
 * each enum goes in under a text equal to its C++ name.
 */
#include "sdk/common/common_types.h"

#include "engine/content/type_builder.h"
#include "engine/content/type_registry.h"
#include "sdk/common/base_analytics_provider.h"
#include "sdk/common/base_initializer.h"
#include "sdk/common/manager_types.h"
#include "sdk/common/tavo_module_key.h"

namespace tavo {

// Empty because this base adds no fields of its own to the type description.
void BaseAnalyticsProvider::Describe(engine::TypeBuilder<BaseAnalyticsProvider>& /*type*/) {}

void RegisterSdkCommonTypes(engine::TypeRegistry& registry) {
  registry.AddComponent<BaseInitializer>();
  registry.AddComponent<BaseAnalyticsProvider>();
  registry.AddEnum<TavoModuleKey>("TavoModuleKey");
  registry.AddEnum<ATTResponseStatus>("ATTResponseStatus");
  registry.AddEnum<RemoteConfigMode>("RemoteConfigMode");
}

}  // namespace tavo
