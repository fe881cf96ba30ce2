/*
 * Binds the asset's field names to the private members; the leading underscores are part of those
 * names, so existing assets depend on the exact strings.
 */
#include "sdk/appsflyer/attribution_configuration.h"

#include "engine/content/type_builder.h"

namespace tavo {

void AttributionConfiguration::Describe(engine::TypeBuilder<AttributionConfiguration>& type) {
  type.Field("_appsFlyerAppID", &AttributionConfiguration::_appsFlyerAppID)
      .Field("_appsFlyerDevKey", &AttributionConfiguration::_appsFlyerDevKey)
      .Field("_isDebug", &AttributionConfiguration::_isDebug)
      .Field("_getConversionData", &AttributionConfiguration::_getConversionData);
}

}  // namespace tavo
