#pragma once
// The content types of sdk_appsflyer: the components "AFInitializer" and "AFAnalyticsProvider"
// and the asset type "AttributionConfiguration". Needs the types of sdk_common
// (RegisterSdkCommonTypes) first.

namespace engine {
class TypeRegistry;
}

namespace tavo {

void RegisterSdkAppsFlyerTypes(engine::TypeRegistry& registry);

}  // namespace tavo
