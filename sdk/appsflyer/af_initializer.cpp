/*
 * Configures and starts the AppsFlyer library from one module start call, and writes its later
 * callbacks to the library's log. Describe binds the four fields to content; InitStep may
 * overwrite them from the configuration asset before handing them to the library.
 */
#include "sdk/appsflyer/af_initializer.h"

#include "engine/content/content.h"
#include "engine/content/type_builder.h"
#include "engine/core/log.h"
#include "platform/appsflyer/apps_flyer.h"
#include "sdk/appsflyer/attribution_configuration.h"

namespace tavo {

using platform::appsflyer::AppsFlyer;

void AFInitializer::Describe(engine::TypeBuilder<AFInitializer>& type) {
  type.Base<BaseInitializer>()
      .Field("devKey", &AFInitializer::devKey)
      .Field("appID", &AFInitializer::appID)
      .Field("isDebug", &AFInitializer::isDebug)
      .Field("getConversionData", &AFInitializer::getConversionData);
}

void AFInitializer::InitStep() {
  engine::Content* content = engine::Content::Find(engine());
  // A missing content system gives null as well, so it takes the same error path as a missing
  // asset.
  _attribConfiguration =
      content != nullptr ? content->Load<AttributionConfiguration>(AttributionConfiguration::kResourcePath) : nullptr;
  if (_attribConfiguration) {
    // All four fields are replaced together, even where the asset holds an empty string or false.
    isDebug = _attribConfiguration->IsDebug();
    devKey = _attribConfiguration->AppsFlyerDevKey();
    appID = _attribConfiguration->AppsFlyerAppID();
    getConversionData = _attribConfiguration->GetConversionData();
  } else {
    engine::log::Error(
        "No attribution configuration is found in the project. Please create one under the path "
        "\"Resources/TavoConfigs\" with the default name.");
  }

  // This also runs after the error above, with whatever the fields then hold.
  AppsFlyer::SetIsDebug(isDebug);
  AppsFlyer::InitSDK(devKey, appID, getConversionData ? this : nullptr);
  AppsFlyer::StartSDK();
  // The module finishes without waiting for conversion data, so modules that depend on it may
  // start before any arrives.
  FinalizeInit();
}

void AFInitializer::OnConversionDataReceived(const std::string& conversionData) {
  AppsFlyer::AFLog("didReceiveConversionData", conversionData);
  AppsFlyer::CallbackStringToDictionary(conversionData);
}

void AFInitializer::OnConversionDataFailed(const std::string& error) {
  AppsFlyer::AFLog("didReceiveConversionDataWithError", error);
}

void AFInitializer::OnAppOpenAttribution(const std::string& attributionData) {
  AppsFlyer::AFLog("onAppOpenAttribution", attributionData);
  AppsFlyer::CallbackStringToDictionary(attributionData);
}

void AFInitializer::OnAppOpenAttributionFailed(const std::string& error) {
  AppsFlyer::AFLog("onAppOpenAttributionFailure", error);
}

}  // namespace tavo
