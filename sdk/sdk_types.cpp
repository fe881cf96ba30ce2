/*
 * Passes one registry through the registration function of each SDK folder in a fixed order, so a
 * caller needs a single call; a new folder's types join it by a line here.
 */
#include "sdk/sdk_types.h"

#include "sdk/analytics/analytics_types.h"
#include "sdk/appsflyer/appsflyer_types.h"
#include "sdk/common/common_types.h"
#include "sdk/core/core_types.h"
#include "sdk/facebook/facebook_types.h"
#include "sdk/firebase/firebase_types.h"
#include "sdk/gameanalytics/gameanalytics_types.h"

namespace tavo {

void RegisterSdkTypes(engine::TypeRegistry& registry) {
  RegisterSdkCommonTypes(registry);
  RegisterSdkCoreTypes(registry);
  RegisterSdkAnalyticsTypes(registry);
  RegisterSdkFirebaseTypes(registry);
  RegisterSdkFacebookTypes(registry);
  RegisterSdkAppsFlyerTypes(registry);
  RegisterSdkGameAnalyticsTypes(registry);
}

}  // namespace tavo
