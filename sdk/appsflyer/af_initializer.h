#pragma once
// AFInitializer: the bootstrap module AppsFlyerWrapper (no dependencies), and the AppsFlyer
// library's conversion-data listener. It finishes inside its start call:
//   1. loads "TavoConfigs/AttributionConfiguration"; when there is one, its values replace the
//      fields below, otherwise an error is logged and the fields keep their content values;
//   2. sets the library's debug flag, inits it with the developer key and the app id (with
//      itself as the listener when getConversionData is set), and starts it.
// Each conversion-data callback hands its method name and text to the library's log helper;
// the two data callbacks also have the library parse the text (the result is not kept).
// The developer key is a secret: it is never logged.

#include <memory>
#include <string>
#include <vector>

#include "engine/content/type_builder_fwd.h"
#include "platform/appsflyer/conversion_data_listener.h"
#include "sdk/common/base_initializer.h"

namespace tavo {

class AttributionConfiguration;

class AFInitializer : public BaseInitializer, public platform::appsflyer::ConversionDataListener {
 public:
  static void Describe(engine::TypeBuilder<AFInitializer>& type);

  TavoModuleKey ModuleKey() const override { return TavoModuleKey::AppsFlyerWrapper; }
  std::vector<TavoModuleKey> ModuleDependencies() const override { return {}; }

  // ConversionDataListener
  void OnConversionDataReceived(const std::string& conversionData) override;
  void OnConversionDataFailed(const std::string& error) override;
  void OnAppOpenAttribution(const std::string& attributionData) override;
  void OnAppOpenAttributionFailed(const std::string& error) override;

  // Set in content; replaced from the configuration asset when one exists.
  std::string devKey;  // the AppsFlyer developer key (a secret)
  std::string appID;   // the app's id at AppsFlyer
  bool isDebug = false;
  bool getConversionData = false;

 protected:
  void InitStep() override;

 private:
  std::shared_ptr<const AttributionConfiguration> _attribConfiguration;
};

}  // namespace tavo
