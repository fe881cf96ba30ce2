#pragma once
// The content types of sdk_firebase: the components "FirebaseInitializer" and
// "FirebaseAnalyticsProvider". Needs the types of sdk_common (RegisterSdkCommonTypes) first.

namespace engine {
class TypeRegistry;
}

namespace tavo {

void RegisterSdkFirebaseTypes(engine::TypeRegistry& registry);

}  // namespace tavo
