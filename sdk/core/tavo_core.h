#pragma once
// TavoCore: the SDK's bootstrap component. One instance sits on an object of the first scene
// and survives every later scene load; a later copy removes itself at creation.
//
// At creation (Awake) the first instance runs its start-up sequence, once:
//   1. loads the app configuration "TavoConfigs/AppConfiguration" (an error line without one);
//   2. copies every module template of the resource folder "Initializers" (a BaseInitializer
//      on the template's root, file-name order) under its own object;
//   3. gathers one manager per kind (a component on its object or below implementing the
//      kind's interface, else a placeholder; consent has no placeholder) and initializes them;
//   4. runs the first trigger pass: a module starts once all its dependencies have finished;
//   5. counts the new session and sends "NewSession".
// From then on it reacts to module finishes (each may start dependent modules) and to the
// app's pause, resume and quit (session time, "SessionTime" and "SessionTimeQuit").
// A fault stays with its module: a template that cannot be copied is logged and left out (the
// completion count does not wait for it); a module whose start throws is logged by the engine
// and stays Pending, and the pass and the start-up (session count included) go on.
//
// Locks: the finished set's lock is held only to add or test a key; the dependency map's lock
// (re-entrant) for a whole trigger pass and, in the finish handler, for the list update and
// the pass that follows, so a module that finishes inside its own StartInit re-enters it on
// the same thread. The finished set's lock may be taken under the map's lock, never the other
// way round. All calls come from the main thread.
//
// Session values live only in the preference store (tavo::Prefs()):
//   "tavo-sdk-session-count" (int, launches), "tavo-sdk-session-time" (float, seconds).
// Elapsed time is read from tavo::LocalNow() (local_clock.h), to the millisecond, as the true
// seconds between the two local times (a daylight-saving change in between is not counted).

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"
#include "engine/core/runtime_state.h"
#include "engine/core/culture.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "sdk/common/tavo_module_key.h"

namespace tavo {

class BaseInitializer;
class IAdManager;
class IAnalyticsManager;
class IConsentManager;
class IIAPManager;
class IManager;
class IRemoteConfigManager;
class IUIManager;
class TavoAppConfiguration;

class TavoCore : public engine::Component {
 public:
  static constexpr const char* kSessionCountKey = "tavo-sdk-session-count";
  static constexpr const char* kSessionTimeKey = "tavo-sdk-session-time";

  TavoCore();
  ~TavoCore() override;

  static void Describe(engine::TypeBuilder<TavoCore>& type);

  // The single live TavoCore; null before the first one is created.
  static TavoCore* Instance();
  // The app configuration, or null when the project has none.
  const TavoAppConfiguration* Configuration() const;

  // Raised once for each module that finishes, with its key. For the app: the SDK itself
  // never listens.
  engine::Event<TavoModuleKey> ModuleInitialized;

  // Whether the module has finished (read under the finished set's lock).
  bool IsModuleFinalized(TavoModuleKey moduleKey) const;

  // The managers of Instance(). Each requires the instance (engine::ScriptError otherwise).
  static IUIManager& UIManager();
  static IAnalyticsManager& AnalyticsManager();
  static IAdManager& AdManager();
  // Null in a build without a consent module.
  static IConsentManager* ConsentManager();
  static IRemoteConfigManager& RemoteConfigManager();
  static IIAPManager& IAPManager();

  // Session values, read from and written to the store at once.
  static int32_t SessionCount();
  static float TotalSessionTime();
  static void SetTotalSessionTime(float seconds);

  void Awake() override;
  // Background (true): adds the foreground time to TotalSessionTime and sends "SessionTime".
  // Foreground (false): the session clock restarts; nothing is sent.
  void OnApplicationPause(bool paused) override;
  // Adds the foreground time and sends "SessionTimeQuit".
  void OnApplicationQuit() override;

 private:
  using DependencyMap = std::vector<std::pair<TavoModuleKey, std::vector<TavoModuleKey>>>;

  static void SetSessionCount(int32_t count);
  // Requires a live instance.
  static TavoCore& Live();

  void LoadConfiguration();
  void GatherInitializers();
  void PopulateManagers();
  // Always true; callers ignore the result.
  bool CheckAndTriggerInitializers();
  void OnModuleInitialized(BaseInitializer& module);

  void StartSession();
  // Adds the time since _sessionStartTime to TotalSessionTime and sends the event.
  void EndSessionStretch(const char* eventId);
  void SendSessionEvent(const char* eventId);

  static engine::Ref<TavoCore> _instance;

  // Everything the bootstrap learns while it runs. Run-time state: a copy is a fresh bootstrap
  // that has not started (copies share no state).
  struct Run {
    std::map<TavoModuleKey, engine::Ref<BaseInitializer>> _activeInitializers;
    // For each module, in gathering order: its dependencies that have not finished yet.
    DependencyMap _initializationMap;
    std::set<TavoModuleKey> _finalizedInitializers;
    std::vector<IManager*> _activeManagers;  // null where a kind has no manager (consent)
    std::shared_ptr<const TavoAppConfiguration> _appConfiguration;
    engine::DateTime _sessionStartTime;

    IUIManager* _uiManager = nullptr;
    IAnalyticsManager* _analyticsManager = nullptr;
    IAdManager* _adManager = nullptr;
    IConsentManager* _consentManager = nullptr;
    IRemoteConfigManager* _remoteConfigManager = nullptr;
    IIAPManager* _iapManager = nullptr;

    // The placeholders this instance made; found managers belong to their objects.
    std::vector<std::unique_ptr<IManager>> _placeholders;
    // The finish handler's listener on each started module, removed at the first finish.
    std::map<TavoModuleKey, engine::EventHandle> _finishListeners;
    bool _started = false;  // ran the start-up sequence (the first instance only)

    mutable std::mutex _finalizedInitializersLock;
    std::recursive_mutex _initializationMapLock;
  };
  engine::RuntimeState<Run> _run;
};

}  // namespace tavo
