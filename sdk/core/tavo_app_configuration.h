#pragma once
// TavoAppConfiguration: the SDK's app settings, an asset at the resource path
// "TavoConfigs/AppConfiguration" that TavoCore loads at start-up (TavoCore::Configuration()).
//
//   {"type": "TavoAppConfiguration", "fields": {"_showPrePermissionPopup": true, ...}}
//
// Only ShowPrePermissionPopup is read in this build; the three texts are kept for platforms
// with a system tracking prompt.

#include <string>

#include "engine/content/type_builder_fwd.h"

namespace tavo {

class TavoAppConfiguration {
 public:
  static void Describe(engine::TypeBuilder<TavoAppConfiguration>& type);

  const std::string& IosPrePermissionText() const { return _iosPrePermissionText; }
  const std::string& AndroidPrePermissionText() const { return _androidPrePermissionText; }
  const std::string& ATTPromptText() const { return _aTTPromptText; }
  // Whether the consent module may show the pre-permission popup at all.
  bool ShowPrePermissionPopup() const { return _showPrePermissionPopup; }

 private:
  std::string _iosPrePermissionText;
  std::string _androidPrePermissionText;
  std::string _aTTPromptText;
  bool _showPrePermissionPopup = false;
};

}  // namespace tavo
