/*
 * Registers the Firebase bootstrap module and analytics provider as components, giving the
 * engine's type registry both types in one call.
 */
#include "sdk/firebase/firebase_types.h"

#include "engine/content/type_builder.h"
#include "engine/content/type_registry.h"
#include "sdk/firebase/firebase_analytics_provider.h"
#include "sdk/firebase/firebase_initializer.h"

namespace tavo {

void RegisterSdkFirebaseTypes(engine::TypeRegistry& registry) {
  registry.AddComponent<FirebaseInitializer>();
  registry.AddComponent<FirebaseAnalyticsProvider>();
}

}  // namespace tavo
