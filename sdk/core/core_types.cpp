/*
 * Registers the three core components and the app configuration asset with the given registry.
 */
#include "sdk/core/core_types.h"

#include "engine/content/type_builder.h"
#include "engine/content/type_registry.h"
#include "sdk/core/consent_initializer.h"
#include "sdk/core/pre_permission_popup.h"
#include "sdk/core/tavo_app_configuration.h"
#include "sdk/core/tavo_core.h"

namespace tavo {

// ConsentInitializer describes itself with BaseInitializer as its base, a type that
// RegisterSdkCommonTypes adds.
void RegisterSdkCoreTypes(engine::TypeRegistry& registry) {
  registry.AddComponent<TavoCore>();
  registry.AddComponent<ConsentInitializer>();
  registry.AddComponent<PrePermissionPopup>();
  registry.AddAsset<TavoAppConfiguration>();
}

}  // namespace tavo
