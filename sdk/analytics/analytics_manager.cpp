/*
 * Copies the analytics provider templates under the manager's object, initializes the copies and
 * passes each event to them. Initialize must come before LogEvent, because the provider list is
 * empty until then and an event would reach nobody.
 */
#include "sdk/analytics/analytics_manager.h"

#include <utility>

#include "engine/content/content.h"
#include "engine/content/template.h"
#include "engine/content/type_builder.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"

namespace tavo {

void AnalyticsManager::Describe(engine::TypeBuilder<AnalyticsManager>& type) { type.Base<BaseInitializer>(); }

engine::EventHandle AnalyticsManager::AddInitialized(ManagerInitialization listener) {
  return Initialized.Add(std::move(listener));
}

void AnalyticsManager::RemoveInitialized(engine::EventHandle handle) { Initialized.Remove(handle); }

void AnalyticsManager::Initialize() {
  engine::log::Info("Actual Analytics Manager initialized.");
  GatherProviders();
  for (const auto& provider : _providers) provider->Initialize();
  // Set before the event is raised, so that listeners already see IsInitalized() return true.
  _isInitialized = true;
  if (Initialized.HasListeners()) Initialized.Raise();
}

void AnalyticsManager::GatherProviders() {
  _providers.clear();
  engine::Content* content = engine::Content::Find(engine());
  // Without content the list stays empty, yet Initialize still completes and raises its event.
  if (content == nullptr) return;

  for (const auto& providerTemplate : content->LoadAllTemplates("AnalyticsProviders")) {
    const auto* prototype = providerTemplate->Root().GetComponent<BaseAnalyticsProvider>();
    // Templates whose root lacks a provider component are skipped.
    if (prototype == nullptr) continue;
    engine::log::Info(engine::Format("[ANALYTICS] Found analytics provider: {0} ({1})", providerTemplate->Name(),
                                     prototype->Type().qualifiedName));
    engine::SceneObject& copy = providerTemplate->Instantiate(&transform());
    // The reference points at the copy's component, so the template's prototype is not the one
    // initialized.
    _providers.emplace_back(&copy.RequireComponent<BaseAnalyticsProvider>());
  }
}

void AnalyticsManager::LogEvent(TavoAnalyticsEvent evnt) {
  for (const auto& ref : _providers) {
    BaseAnalyticsProvider& provider = *ref;
    engine::log::Info("Sending " + evnt.EventId + " to the provider " + provider.object().Name());
    provider.LogEvent(evnt);
  }
}

}  // namespace tavo
