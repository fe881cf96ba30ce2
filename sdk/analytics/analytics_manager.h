#pragma once
// AnalyticsManager: the SDK's analytics manager (TavoCore::AnalyticsManager()) and, at the
// same time, the bootstrap module AnalyticsManager (no dependencies; it finishes inside its
// start call).
//
// TavoCore calls Initialize() once during its start-up, before any module starts and before
// the first event: it copies every provider template of the resource folder
// "AnalyticsProviders" (a BaseAnalyticsProvider on the template's root, file-name order)
// under the manager's object and initializes each provider in that order.
//
// LogEvent hands every event to every provider, in the same order each time, whether or not
// the provider is ready: each provider decides by itself to send at once or to hold the event
// until its service is ready. The manager never caches, filters, renames or checks anything,
// and catches nothing: a provider that throws stops the fan-out of that event (the providers
// after it do not get it) and the exception goes on to the caller. Main thread only.

#include <vector>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "sdk/common/base_analytics_provider.h"
#include "sdk/common/base_initializer.h"
#include "sdk/common/i_analytics_manager.h"

namespace tavo {

class AnalyticsManager : public BaseInitializer, public IAnalyticsManager {
 public:
  static void Describe(engine::TypeBuilder<AnalyticsManager>& type);

  // BaseInitializer
  TavoModuleKey ModuleKey() const override { return TavoModuleKey::AnalyticsManager; }
  std::vector<TavoModuleKey> ModuleDependencies() const override { return {}; }

  // IAnalyticsManager: logs "Sending <EventId> to the provider <object name>" for each
  // provider in turn, then hands it a copy of the event.
  void LogEvent(TavoAnalyticsEvent evnt) override;
  engine::EventHandle AddInitialized(ManagerInitialization listener) override;
  void RemoveInitialized(engine::EventHandle handle) override;
  // Gathers and initializes the providers, then raises Initialized. Runs once.
  void Initialize() override;
  // True once Initialize() has ended, whether or not the providers are ready.
  bool IsInitalized() const override { return _isInitialized; }
  void Dispose() override {}

  // The providers in gathering order (empty before Initialize()).
  const std::vector<engine::Ref<BaseAnalyticsProvider>>& Providers() const { return _providers; }

 protected:
  // Finishes the module at once.
  void InitStep() override { FinalizeInit(); }

 private:
  void GatherProviders();

  engine::Event<> Initialized;
  std::vector<engine::Ref<BaseAnalyticsProvider>> _providers;
  bool _isInitialized = false;
};

}  // namespace tavo
