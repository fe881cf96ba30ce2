/*
 * Binds the content field names to the private members so that the loader can fill them. The
 * strings are the names an asset uses, so renaming one breaks existing assets, while renaming a
 * member does not.
 */
#include "sdk/core/tavo_app_configuration.h"

#include "engine/content/type_builder.h"

namespace tavo {

void TavoAppConfiguration::Describe(engine::TypeBuilder<TavoAppConfiguration>& type) {
  type.Field("_iosPrePermissionText", &TavoAppConfiguration::_iosPrePermissionText)
      .Field("_androidPrePermissionText", &TavoAppConfiguration::_androidPrePermissionText)
      .Field("_aTTPromptText", &TavoAppConfiguration::_aTTPromptText)
      .Field("_showPrePermissionPopup", &TavoAppConfiguration::_showPrePermissionPopup);
}

}  // namespace tavo
