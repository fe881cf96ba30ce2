#pragma once
// The content types of sdk_common: the abstract component bases content may ask for
// ("BaseInitializer", "BaseAnalyticsProvider") and the enumeration "TavoModuleKey".

namespace engine {
class TypeRegistry;
}

namespace tavo {

void RegisterSdkCommonTypes(engine::TypeRegistry& registry);

}  // namespace tavo
