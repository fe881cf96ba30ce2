#pragma once
// The content types of sdk_analytics: the component "AnalyticsManager". Needs the types of
// sdk_common (RegisterSdkCommonTypes) first.

namespace engine {
class TypeRegistry;
}

namespace tavo {

void RegisterSdkAnalyticsTypes(engine::TypeRegistry& registry);

}  // namespace tavo
