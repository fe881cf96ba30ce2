#pragma once
// AttributionConfiguration: the AppsFlyer settings asset, loaded from the resource path
// "TavoConfigs/AttributionConfiguration". The developer key is a secret: nothing in the SDK
// logs it, and the AppsFlyer library records only a fingerprint of it.
//
//   {"type": "AttributionConfiguration", "fields": {"_appsFlyerAppID": "...",
//    "_appsFlyerDevKey": "...", "_isDebug": false, "_getConversionData": true}}

#include <string>

#include "engine/content/type_builder_fwd.h"

namespace tavo {

class AttributionConfiguration {
 public:
  static constexpr const char* kResourcePath = "TavoConfigs/AttributionConfiguration";

  static void Describe(engine::TypeBuilder<AttributionConfiguration>& type);

  const std::string& AppsFlyerAppID() const { return _appsFlyerAppID; }
  const std::string& AppsFlyerDevKey() const { return _appsFlyerDevKey; }
  bool IsDebug() const { return _isDebug; }
  bool GetConversionData() const { return _getConversionData; }

 private:
  std::string _appsFlyerAppID;
  std::string _appsFlyerDevKey;
  bool _isDebug = false;
  bool _getConversionData = false;
};

}  // namespace tavo
