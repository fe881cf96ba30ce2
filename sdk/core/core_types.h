#pragma once
// The content types of sdk_core: the components "TavoCore", "ConsentInitializer" and
// "PrePermissionPopup" and the asset type "TavoAppConfiguration". Needs the types of
// sdk_common (RegisterSdkCommonTypes) and of the UI (engine::ui::RegisterUiTypes) first.

namespace engine {
class TypeRegistry;
}

namespace tavo {

void RegisterSdkCoreTypes(engine::TypeRegistry& registry);

}  // namespace tavo
