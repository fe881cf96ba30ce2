#pragma once
// FacebookInitializer: the bootstrap module FacebookWrapper (no dependencies). It initializes
// the Facebook library, records the app's activation, and applies the consent answer once the
// consent manager has one.
//
// Start (InitStep): a library already initialized goes straight on as after a successful init;
// otherwise init is called and the module stays Pending until the library's init-complete
// callback (InitCallback, main thread). There, if the library is now initialized, it activates
// the app and applies the consent answer at once (consent manager initialized) or when the
// consent manager raises Initialized; if not, it logs "Failed to Initialize the Facebook SDK".
// Either way the module finishes there, so it may finish before the consent answer is applied.
//
// Consent answer (OnConsentResponse, at most once per registration): logs
// "[TAVO][FB] Setting Ad Tracking Enabled after consent." and turns advertiser tracking on for
// Authorized and Incompatible; for any other answer the library keeps its own setting.
// In a build without a consent manager there is no answer to wait for: a warning is logged and
// advertiser tracking is left to the library.
//
// The library's visibility callback sets the game's time scale: 1 while the game is shown,
// 0 while one of the library's screens covers it.

#include <vector>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/event.h"
#include "sdk/common/base_initializer.h"

namespace tavo {

class FacebookInitializer : public BaseInitializer {
 public:
  static void Describe(engine::TypeBuilder<FacebookInitializer>& type);

  TavoModuleKey ModuleKey() const override { return TavoModuleKey::FacebookWrapper; }
  std::vector<TavoModuleKey> ModuleDependencies() const override { return {}; }

  // The library's init-complete callback.
  void InitCallback();
  // Applies the consent manager's answer.
  void OnConsentResponse();
  // The library's visibility callback.
  void OnVisibilityChanged(bool isGameShown);

 protected:
  void InitStep() override;

 private:
  // Our listener on the consent manager's Initialized, while registered.
  engine::EventHandle _consentListener;
};

}  // namespace tavo
