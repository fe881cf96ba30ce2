/*
 * Starts the SDK: one surviving TavoCore copies the module templates under its own object, finds
 * or makes the managers, then starts modules in the order their dependencies allow.
 * CheckAndTriggerInitializers starts the modules with nothing left to wait for; a finished one
 * comes back through OnModuleInitialized, which strikes its key from the waiting lists and runs
 * another pass. This state lives in _run, where one lock guards the waiting lists and another the
 * set of finished keys. The static manager accessors need a live core and, consent apart, throw
 * until the managers are gathered.
 */
#include "sdk/core/tavo_core.h"

#include <algorithm>
#include <exception>

#include "engine/content/content.h"
#include "engine/content/type_builder.h"
#include "engine/core/engine.h"
#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"
#include "sdk/common/base_initializer.h"
#include "sdk/common/i_ad_manager.h"
#include "sdk/common/i_analytics_manager.h"
#include "sdk/common/i_consent_manager.h"
#include "sdk/common/i_iap_manager.h"
#include "sdk/common/i_remote_config_manager.h"
#include "sdk/common/i_ui_manager.h"
#include "sdk/core/dummy_ad_manager.h"
#include "sdk/core/dummy_analytics_manager.h"
#include "sdk/core/dummy_iap_manager.h"
#include "sdk/core/dummy_remote_config_manager.h"
#include "sdk/core/dummy_ui_manager.h"
#include "sdk/core/tavo_app_configuration.h"

namespace tavo {

engine::Ref<TavoCore> TavoCore::_instance;

TavoCore::TavoCore() = default;
TavoCore::~TavoCore() = default;

void TavoCore::Describe(engine::TypeBuilder<TavoCore>& /*type*/) {}

TavoCore* TavoCore::Instance() { return _instance.Get(); }

// Turns a missing core into a script error for the static accessors. Code that may run without a
// core tests Instance() for null first, as PrePermissionPopup::Open does.
TavoCore& TavoCore::Live() {
  TavoCore* core = Instance();
  if (core == nullptr) throw engine::ScriptError("[TAVO] TavoCore.Instance is null: no TavoCore has been created");
  return *core;
}

const TavoAppConfiguration* TavoCore::Configuration() const { return _run->_appConfiguration.get(); }

bool TavoCore::IsModuleFinalized(TavoModuleKey moduleKey) const {
  std::lock_guard lock(_run->_finalizedInitializersLock);
  return _run->_finalizedInitializers.contains(moduleKey);
}

// ---- Creation and start-up ---------------------------------------------------------------------

void TavoCore::Awake() {
  if (TavoCore* existing = Instance(); existing != nullptr && existing != this) {
    // A later copy (the first scene loaded again): only the component goes.
    Destroy();
    return;
  }
  if (_run->_started) return;
  _run->_started = true;
  // Set before the modules are copied and the managers initialized, so that code they run can
  // already reach the core through Instance().
  _instance = engine::Ref<TavoCore>(this);
  engine().DontDestroyOnLoad(object());

  LoadConfiguration();
  {
    std::lock_guard lock(_run->_finalizedInitializersLock);
    _run->_finalizedInitializers.clear();
  }
  GatherInitializers();
  // After the modules: two of the managers are modules.
  PopulateManagers();
  // Runs in the order PopulateManagers pushed them: UI, analytics, ads, consent, remote
  // configuration, purchases. The null test is for the consent entry. This comes before the first
  // trigger pass, so a manager that is also a module gets Initialize before the core calls its
  // StartInit.
  for (IManager* manager : _run->_activeManagers) {
    if (manager != nullptr) manager->Initialize();
  }
  CheckAndTriggerInitializers();
  StartSession();
}

void TavoCore::LoadConfiguration() {
  engine::Content* content = engine::Content::Find(engine());
  if (content != nullptr) _run->_appConfiguration = content->Load<TavoAppConfiguration>("TavoConfigs/AppConfiguration");
  // Covers both a missing content service and a missing asset. Start-up goes on regardless, so
  // users of Configuration() must expect null.
  if (!_run->_appConfiguration) {
    engine::log::Error(
        "[TAVO][CORE] No app configuration is found in the project. Please create one under the path "
        "\"Resources/TavoConfigs\" with the default name.");
  }
}

void TavoCore::GatherInitializers() {
  _run->_activeInitializers.clear();
  _run->_initializationMap.clear();
  engine::Content* content = engine::Content::Find(engine());
  if (content == nullptr) return;

  for (const auto& moduleTemplate : content->LoadAllTemplates("Initializers")) {
    // Read from the template itself, so the type and key are known before anything is copied.
    const auto* prototype = moduleTemplate->Root().GetComponent<BaseInitializer>();
    if (prototype == nullptr) continue;
    engine::log::Info(
        engine::Format("[CORE] Found initializer: {0} ({1})", moduleTemplate->Name(), prototype->Type().qualifiedName));

    // Both maps hold one module per key: a second template with a taken key is never copied.
    const TavoModuleKey key = prototype->ModuleKey();
    if (auto taken = _run->_activeInitializers.find(key); taken != _run->_activeInitializers.end()) {
      engine::log::Warning(engine::Format(
          "[CORE] Skipping initializer {0}: the module key {1} is already taken by {2}.", moduleTemplate->Name(), key,
          taken->second ? taken->second->object().Name() : std::string("a destroyed module")));
      continue;
    }

    BaseInitializer* module = nullptr;
    try {
      // The parent matters: under the core's transform the copy stays with the object kept across
      // scene loads, and PopulateManagers finds its managers by searching that object's children.
      module = &moduleTemplate->Instantiate(&transform()).RequireComponent<BaseInitializer>();
    } catch (const std::exception& e) {
      // A template that cannot be copied loses only its own module.
      engine::log::Error(engine::Format("[CORE] Cannot copy initializer {0}: {1}", moduleTemplate->Name(), e.what()));
    }
    // A failed copy enters neither map, so its key stays free for a later template, and modules
    // that depend on that key wait until some module with it finishes.
    if (module == nullptr) continue;
    _run->_activeInitializers.emplace(key, engine::Ref<BaseInitializer>(module));
    // The list is what the module still waits for; OnModuleInitialized shortens it, and empty
    // means ready to start.
    _run->_initializationMap.emplace_back(key, module->ModuleDependencies());
  }
}

namespace {
// The first component on the object or below that implements the interface, else a new
// placeholder kept in `owned`.
template <typename Interface, typename Placeholder>
Interface* FindOrMake(engine::SceneObject& root, std::vector<std::unique_ptr<IManager>>& owned) {
  if (auto* found = root.GetComponentInChildren<Interface>()) return found;
  auto placeholder = std::make_unique<Placeholder>();
  // Taken before the move empties the unique_ptr. The address stays valid when `owned` grows,
  // because only the pointers move, not the object.
  Interface* made = placeholder.get();
  owned.push_back(std::move(placeholder));
  return made;
}
}  // namespace

void TavoCore::PopulateManagers() {
  _run->_activeManagers.clear();
  _run->_uiManager = FindOrMake<IUIManager, DummyUIManager>(object(), _run->_placeholders);
  _run->_activeManagers.push_back(_run->_uiManager);
  _run->_analyticsManager = FindOrMake<IAnalyticsManager, DummyAnalyticsManager>(object(), _run->_placeholders);
  _run->_activeManagers.push_back(_run->_analyticsManager);
  _run->_adManager = FindOrMake<IAdManager, DummyAdManager>(object(), _run->_placeholders);
  _run->_activeManagers.push_back(_run->_adManager);
  // No placeholder for consent: the entry stays empty in a build without a consent module.
  _run->_consentManager = object().GetComponentInChildren<IConsentManager>();
  _run->_activeManagers.push_back(_run->_consentManager);
  _run->_remoteConfigManager = FindOrMake<IRemoteConfigManager, DummyRemoteConfigManager>(object(), _run->_placeholders);
  _run->_activeManagers.push_back(_run->_remoteConfigManager);
  _run->_iapManager = FindOrMake<IIAPManager, DummyIAPManager>(object(), _run->_placeholders);
  _run->_activeManagers.push_back(_run->_iapManager);
}

// ---- Trigger passes and finishes ----------------------------------------------------------------

bool TavoCore::CheckAndTriggerInitializers() {
  // A module that finishes inside StartInit makes the same thread take this lock again, in
  // OnModuleInitialized and in the nested pass, so the mutex has to be a re-entrant one.
  std::lock_guard lock(_run->_initializationMapLock);
  // By index and without holding references across StartInit: a module that finishes inside
  // it runs a nested pass that shrinks the lists (entries are never added or removed).
  for (size_t i = 0; i < _run->_initializationMap.size(); ++i) {
    const TavoModuleKey key = _run->_initializationMap[i].first;
    const size_t remaining = _run->_initializationMap[i].second.size();
    if (remaining != 0) {
      engine::log::Info(
          engine::Format("[TAVO] Skipping module initialization {0}. It has {1} more dependencies to be initialized.",
                         key, remaining));
      continue;
    }
    auto found = _run->_activeInitializers.find(key);
    // An empty Ref means the module was destroyed after it was gathered; it is passed over.
    if (found == _run->_activeInitializers.end() || !found->second) continue;
    BaseInitializer& module = *found->second;
    // Each pass walks the whole list again, so this test is what keeps a running or finished
    // module from being started twice.
    if (module.Status() != BaseInitializer::InitStatus::NotStarted) continue;

    engine::log::Info(engine::Format("[TAVO] Starting initialization for {0}", module.ModuleKey()));
    engine::Ref<TavoCore> self(this);
    // Subscribed before StartInit, since a module may finish inside that call and its event would
    // otherwise be missed. The handle is kept by key so that OnModuleInitialized can unsubscribe.
    _run->_finishListeners[module.ModuleKey()] = module.ModuleInitialized.Add([self](BaseInitializer& finished) {
      if (TavoCore* core = self.Get()) core->OnModuleInitialized(finished);
    });
    // A module whose start throws stays Pending; the pass goes on with the others.
    engine().Guarded(module, [&] { module.StartInit(); });
  }
  // True whatever the pass did; it does not say that modules were started or are done.
  return true;
}

void TavoCore::OnModuleInitialized(BaseInitializer& module) {
  const TavoModuleKey key = module.ModuleKey();
  // Unsubscribing first means that a later raise by the same module no longer reaches this method.
  if (auto listener = _run->_finishListeners.find(key); listener != _run->_finishListeners.end()) {
    module.ModuleInitialized.Remove(listener->second);
    _run->_finishListeners.erase(listener);
  }
  engine::log::Info(engine::Format("[TAVO] Finalized initialization for {0}", key));
  {
    std::lock_guard lock(_run->_finalizedInitializersLock);
    // Inserted before the event is raised, so a listener that asks IsModuleFinalized for this key
    // gets true. The lock is released by then, which lets the listener take it.
    _run->_finalizedInitializers.insert(key);
  }
  if (ModuleInitialized.HasListeners()) ModuleInitialized.Raise(key);

  // Say A needs nothing, B needs A, and C needs A and B. When A finishes, B's list becomes empty
  // and C's keeps B; one of three is finished, so a new pass starts B and skips C with one
  // dependency left. A dependency on a key that no module has stays in the list and holds its
  // module back.
  std::lock_guard lock(_run->_initializationMapLock);
  for (auto& [entryKey, dependencies] : _run->_initializationMap) {
    if (auto it = std::find(dependencies.begin(), dependencies.end(), key); it != dependencies.end()) {
      dependencies.erase(it);
    }
  }
  size_t finished = 0;
  {
    // Taken while the map lock is held. Keep this order, map lock then set lock: taking them the
    // other way round on another thread could deadlock.
    std::lock_guard setLock(_run->_finalizedInitializersLock);
    finished = _run->_finalizedInitializers.size();
  }
  // Compares with the gathered modules, so one that stays Pending after a failed start keeps the
  // final message from appearing.
  if (finished == _run->_initializationMap.size()) {
    engine::log::Info(engine::Format("[TAVO] All modules are initialized. Module Count: {0}", finished));
  } else {
    CheckAndTriggerInitializers();
  }
}

// ---- Managers -----------------------------------------------------------------------------------

namespace {
// The manager of a kind; the managers exist from step 4 of the start-up on.
template <typename Interface>
Interface& Gathered(Interface* manager) {
  if (manager == nullptr) throw engine::ScriptError("[TAVO] The managers are not gathered yet");
  return *manager;
}
}  // namespace

IUIManager& TavoCore::UIManager() { return Gathered(Live()._run->_uiManager); }
IAnalyticsManager& TavoCore::AnalyticsManager() { return Gathered(Live()._run->_analyticsManager); }
IAdManager& TavoCore::AdManager() { return Gathered(Live()._run->_adManager); }
// Skips Gathered because null is a valid answer here: callers must test the pointer, which is null
// without a consent module and also before the managers are gathered. A missing core still throws.
IConsentManager* TavoCore::ConsentManager() { return Live()._run->_consentManager; }
IRemoteConfigManager& TavoCore::RemoteConfigManager() { return Gathered(Live()._run->_remoteConfigManager); }
IIAPManager& TavoCore::IAPManager() { return Gathered(Live()._run->_iapManager); }

}  // namespace tavo
