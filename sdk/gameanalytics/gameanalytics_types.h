#pragma once
// The content types of sdk_gameanalytics: the components "GAInitializer" and
// "GAAnalyticsProvider". Needs the types of sdk_common (RegisterSdkCommonTypes) first.

namespace engine {
class TypeRegistry;
}

namespace tavo {

void RegisterSdkGameAnalyticsTypes(engine::TypeRegistry& registry);

}  // namespace tavo
