#include "sdk/core/consent_initializer.h"

#include <exception>
#include <optional>
#include <string>

#include "engine/content/template.h"
#include "engine/content/type_builder.h"
#include "engine/core/culture.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"
#include "engine/prefs/preference_store.h"
#include "sdk/common/local_clock.h"
#include "sdk/common/prefs.h"
#include "sdk/core/pre_permission_popup.h"
#include "sdk/core/tavo_app_configuration.h"
#include "sdk/core/tavo_core.h"

namespace tavo {

void ConsentInitializer::Describe(engine::TypeBuilder<ConsentInitializer>& type) {
  type.Base<BaseInitializer>().Field("_prePopupTemplate", &ConsentInitializer::_prePopupTemplate);
}

engine::EventHandle ConsentInitializer::AddInitialized(ManagerInitialization listener) {
  return Initialized.Add(std::move(listener));
}
void ConsentInitializer::RemoveInitialized(engine::EventHandle handle) { Initialized.Remove(handle); }
engine::EventHandle ConsentInitializer::AddATTResponse(std::function<void(ATTResponseStatus)> listener) {
  return ATTResponse.Add(std::move(listener));
}
void ConsentInitializer::RemoveATTResponse(engine::EventHandle handle) { ATTResponse.Remove(handle); }

void ConsentInitializer::InitStep() {
  if (PrePermissionPopup* earlier = _prePermissionPopup.Get()) engine().Destroy(earlier->object());

  engine::PreferenceStore& prefs = Prefs();
  const int32_t accepted = prefs.GetInt(PrePopupAcceptKey, 0);
  const int32_t count = prefs.GetInt(PrePopupShowCountKey, 0);
  engine::log::Info(engine::Format("[TAVO][CONSENT] Checking consent. isPrePopupAccepted: {0}", accepted));

  // Without an app configuration the popup counts as switched off.
  const TavoCore* core = TavoCore::Instance();
  const TavoAppConfiguration* configuration = core != nullptr ? core->Configuration() : nullptr;
  const bool showPopup = configuration != nullptr && configuration->ShowPrePermissionPopup();
  if (accepted != 0 || !showPopup) {
    FinalizeIncompatible();
    return;
  }

  engine::log::Info(
      engine::Format("[TAVO][CONSENT] Checking show count. count: {0}, max: {1}", count, PrePopupMaxCount));
  if (count >= PrePopupMaxCount) {
    FinalizeIncompatible();
    return;
  }
  if (ScheduledToday()) {
    FinalizeIncompatible();
    return;
  }

  // The show count is spent when the popup is scheduled, not when it is answered.
  prefs.SetString(PrePopupShowDateKey, engine::Culture::Current().FormatDateTime(LocalNow()));
  prefs.SetInt(PrePopupShowCountKey, count + 1);

  _prePermissionPopup = engine::Ref<PrePermissionPopup>(MakePopup());
  if (!_prePermissionPopup) {
    // Nothing to ask with: finish as the popup's absence allows, without an answer.
    FinalizeIncompatible();
    return;
  }
  StartRoutine(DelayOpenPrePopup(PrePopupOpenDelay));
}

PrePermissionPopup* ConsentInitializer::MakePopup() {
  if (!_prePopupTemplate) {
    engine::log::Error("[TAVO][CONSENT] No pre-permission popup template is set (_prePopupTemplate).", this);
    return nullptr;
  }
  try {
    engine::SceneObject& copy = _prePopupTemplate->Instantiate(nullptr);
    if (auto* popup = copy.GetComponent<PrePermissionPopup>()) return popup;
    engine::log::Error(engine::Format("[TAVO][CONSENT] The popup template {0} has no PrePermissionPopup on its root.",
                                      _prePopupTemplate->Path()),
                       this);
    engine().Destroy(copy);
  } catch (const std::exception& e) {
    engine::log::Error(engine::Format("[TAVO][CONSENT] Cannot copy the popup template {0}: {1}",
                                      _prePopupTemplate->Path(), e.what()),
                       this);
  }
  return nullptr;
}

bool ConsentInitializer::ScheduledToday() const {
  const std::string saved = Prefs().GetString(PrePopupShowDateKey, "");
  if (saved.empty()) return false;
  const std::optional<engine::DateTime> date = engine::Culture::Current().ParseDateTime(saved);
  if (!date) {
    engine::log::Warning("[TAVO][CONSENT] Saved date for the pre permission popup is corrupted.");
    return false;
  }
  // Only the day of the month: the 5th of one month counts as today on the 5th of any other.
  return date->day == LocalNow().day;
}

engine::Routine ConsentInitializer::DelayOpenPrePopup(float duration) {
  engine::log::Info(engine::Format("[CONSENT] waiting {0} seconds for prepopup.", duration));
  co_await engine::WaitRealSeconds(duration);
  engine::log::Info("[TAVO][CONSENT] Opening pre-permission popup.");

  engine::Time& time = engine().time();
  const float timeScale = time.TimeScale();
  time.SetTimeScale(0.0f);

  PrePermissionPopup* popup = _prePermissionPopup.Get();
  if (popup == nullptr) {
    // The copy went with a scene load, or the template holds no popup: nothing to answer, so
    // the module finishes as after a "no", without touching the accepted flag.
    engine::log::Error("[TAVO][CONSENT] The pre-permission popup is missing; finishing without an answer.");
    FinalizeIncompatible();
    time.SetTimeScale(timeScale);
    co_return;
  }
  engine::Ref<ConsentInitializer> self(this);
  popup->Open(
      PrePopupAnimDuration,
      [self, timeScale] {
        ConsentInitializer* module = self.Get();
        if (module == nullptr) return;
        engine::log::Info("[CONSENT] OPT-OUT");
        Prefs().SetInt(PrePopupAcceptKey, 0);
        module->FinalizeIncompatible();
        module->engine().time().SetTimeScale(timeScale);
      },
      [self, timeScale] {
        ConsentInitializer* module = self.Get();
        if (module == nullptr) return;
        module->engine().time().SetTimeScale(timeScale);
        engine::log::Info("[CONSENT] OPT-IN");
        Prefs().SetInt(PrePopupAcceptKey, 1);
        module->FinalizeIncompatible();
      });

  // A copy destroyed before an answer (a scene load, content that removes it) can never give
  // one: finish without it rather than leave the game paused and the module pending for good.
  co_await engine::WaitUntil([this] { return !_prePermissionPopup; });
  if (_preInit) co_return;
  engine::log::Error("[TAVO][CONSENT] The pre-permission popup was destroyed while open; finishing without an answer.");
  FinalizeIncompatible();
  time.SetTimeScale(timeScale);
}

void ConsentInitializer::FinalizeIncompatible() {
  _attStatus = ATTResponseStatus::Incompatible;
  _preInit = true;
  if (Initialized.HasListeners()) Initialized.Raise();
  FinalizeInit();
}

}  // namespace tavo
