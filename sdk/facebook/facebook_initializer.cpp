/*
 * Brings up the Facebook library as a bootstrap module and then carries the consent answer over to
 * it. InitStep() reaches InitCallback() directly or through the library's callback; InitCallback()
 * finishes the module, while OnConsentResponse() runs there or later from the consent manager's
 * event.
 */
#include "sdk/facebook/facebook_initializer.h"

#include "engine/content/type_builder.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "platform/facebook/fb.h"
#include "sdk/common/i_consent_manager.h"
#include "sdk/core/tavo_core.h"

namespace tavo {

using platform::facebook::FB;

void FacebookInitializer::Describe(engine::TypeBuilder<FacebookInitializer>& type) { type.Base<BaseInitializer>(); }

void FacebookInitializer::InitStep() {
  // Init() is skipped on this path, so this module does not hand OnVisibilityChanged() to the
  // library.
  if (FB::IsInitialized()) {
    InitCallback();
    return;
  }
  // The library keeps both callbacks: they must not outlive the module.
  engine::Ref<FacebookInitializer> self(this);
  FB::Init(
      [self] {
        if (FacebookInitializer* module = self.Get()) module->InitCallback();
      },
      [self](bool isGameShown) {
        if (FacebookInitializer* module = self.Get()) module->OnVisibilityChanged(isGameShown);
      },
      std::nullopt);
}

void FacebookInitializer::InitCallback() {
  if (FB::IsInitialized()) {
    FB::ActivateApp();
    // ConsentManager() throws without a live TavoCore; the bootstrap gathers managers before it
    // starts any module.
    if (IConsentManager* consent = TavoCore::ConsentManager()) {
      if (consent->IsInitalized()) {
        OnConsentResponse();
      } else {
        engine::Ref<FacebookInitializer> self(this);
        _consentListener = consent->AddInitialized([self] {
          if (FacebookInitializer* module = self.Get()) module->OnConsentResponse();
        });
      }
    } else {
      engine::log::Warning("[TAVO][FB] No consent manager: advertiser tracking is left as the Facebook SDK has it.");
    }
  } else {
    engine::log::Info("Failed to Initialize the Facebook SDK");
  }
  // Also reached after a failed init or with consent still pending, so modules that depend on this
  // one are not held up.
  FinalizeInit();
}

void FacebookInitializer::OnConsentResponse() {
  IConsentManager* consent = TavoCore::ConsentManager();
  if (consent == nullptr) return;
  // Dropping the listener first keeps a later raise from applying the answer twice.
  consent->RemoveInitialized(_consentListener);
  _consentListener = {};
  engine::log::Info("[TAVO][FB] Setting Ad Tracking Enabled after consent.");
  const ATTResponseStatus status = consent->ATTStatus();
  if (status == ATTResponseStatus::Authorized || status == ATTResponseStatus::Incompatible) {
    FB::SetAdvertiserTrackingEnabled(true);
  }
}

void FacebookInitializer::OnVisibilityChanged(bool isGameShown) {
  engine().time().SetTimeScale(isGameShown ? 1.0f : 0.0f);
}

}  // namespace tavo
