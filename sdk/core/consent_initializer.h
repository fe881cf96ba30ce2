#pragma once
// ConsentInitializer: the tracking-consent module (key ConsentInitializer, no dependencies) and
// the SDK's consent manager (TavoCore::ConsentManager()).
//
// When the bootstrap starts it, it decides from the store and the app configuration whether to
// show the pre-permission popup:
//   - accepted before ("tavo-prepopup-accepted" != 0), the popup switched off, or no app
//     configuration: finishes at once;
//   - shown twice already ("tavo-prepopup-show-count" >= 2): finishes at once;
//   - scheduled earlier on the same day of the month ("tavo-prepopup-show-date", parsed with
//     the current culture; an unreadable date counts as none, with a warning): finishes at once;
//   - otherwise stores today's date and the count + 1, copies the popup template at the scene
//     root, and 1 s of real time later pauses the game (time scale 0) and opens the popup. The
//     answer is stored in the accepted flag, the time scale goes back to what it was, and the
//     module finishes.
// A popup copy destroyed before it answers (before it opens, while open or while closing)
// finishes the module without an answer, restores the time scale and logs an error; so does
// a missing or broken popup template. The accepted flag is then left as it was.
// Every path finishes with ATTStatus() Incompatible, raises Initialized once, then tells the
// bootstrap (FinalizeInit). Initialize() does nothing; nothing raises ATTResponse.

#include <memory>
#include <vector>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "sdk/common/base_initializer.h"
#include "sdk/common/i_consent_manager.h"

namespace engine {
class Template;
}

namespace tavo {

class PrePermissionPopup;

class ConsentInitializer : public BaseInitializer, public IConsentManager {
 public:
  static constexpr const char* PrePopupAcceptKey = "tavo-prepopup-accepted";
  static constexpr const char* PrePopupShowCountKey = "tavo-prepopup-show-count";
  static constexpr const char* PrePopupShowDateKey = "tavo-prepopup-show-date";
  static constexpr float PrePopupOpenDelay = 1.0f;
  static constexpr int32_t PrePopupMaxCount = 2;
  // The opening animation's length; the closing one takes 0.66 of it.
  static constexpr float PrePopupAnimDuration = 0.25f;

  static void Describe(engine::TypeBuilder<ConsentInitializer>& type);

  // BaseInitializer
  TavoModuleKey ModuleKey() const override { return TavoModuleKey::ConsentInitializer; }
  std::vector<TavoModuleKey> ModuleDependencies() const override { return {}; }

  // IConsentManager: Authorized until the module finishes, Incompatible afterwards.
  ATTResponseStatus ATTStatus() const override { return _attStatus; }
  engine::EventHandle AddInitialized(ManagerInitialization listener) override;
  void RemoveInitialized(engine::EventHandle handle) override;
  void Initialize() override {}
  // Whether the module has finished.
  bool IsInitalized() const override { return _preInit; }
  engine::EventHandle AddATTResponse(std::function<void(ATTResponseStatus)> listener);
  void RemoveATTResponse(engine::EventHandle handle);
  void Dispose() override {}

  // Waits `duration` seconds of real time, pauses the game and opens the popup.
  engine::Routine DelayOpenPrePopup(float duration);
  // Finishes the module: Incompatible, Initialized, then FinalizeInit.
  void FinalizeIncompatible();

  // The popup copy while one exists, else null.
  PrePermissionPopup* prePermissionPopup() const { return _prePermissionPopup.Get(); }

 protected:
  // The consent check (see above).
  void InitStep() override;

 private:
  // A copy of the popup template at the scene root; null (with an error logged) when the
  // template is missing or holds no popup.
  PrePermissionPopup* MakePopup();
  // The popup was scheduled today, by the day of the month only.
  bool ScheduledToday() const;

  std::shared_ptr<const engine::Template> _prePopupTemplate;
  engine::Event<ATTResponseStatus> ATTResponse;
  engine::Event<> Initialized;
  ATTResponseStatus _attStatus = ATTResponseStatus::Authorized;
  bool _preInit = false;
  engine::Ref<PrePermissionPopup> _prePermissionPopup;
};

}  // namespace tavo
