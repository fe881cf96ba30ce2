#pragma once
// The content types of sdk_facebook: the components "FacebookInitializer" and
// "FacebookAnalyticsProvider". Needs the types of sdk_common (RegisterSdkCommonTypes) first.

namespace engine {
class TypeRegistry;
}

namespace tavo {

void RegisterSdkFacebookTypes(engine::TypeRegistry& registry);

}  // namespace tavo
