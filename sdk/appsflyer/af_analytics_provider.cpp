/*
 * Forwards each SDK event to AppsFlyer in the same call, without checking whether Initialize has
 * run; the ready flag only feeds IsInitCompleted.
 */
#include "sdk/appsflyer/af_analytics_provider.h"

#include <optional>
#include <utility>

#include "engine/content/type_builder.h"
#include "platform/appsflyer/apps_flyer.h"

namespace tavo {

using platform::appsflyer::AppsFlyer;

void AFAnalyticsProvider::Describe(engine::TypeBuilder<AFAnalyticsProvider>& type) {
  type.Base<BaseAnalyticsProvider>();
}

engine::EventHandle AFAnalyticsProvider::AddInitialized(std::function<void()> listener) {
  return Initialized.Add(std::move(listener));
}

void AFAnalyticsProvider::RemoveInitialized(engine::EventHandle handle) { Initialized.Remove(handle); }

void AFAnalyticsProvider::Initialize() {
  // Set first, so that listeners find the provider ready.
  _isInitialized = true;
  if (Initialized.HasListeners()) Initialized.Raise();
}

void AFAnalyticsProvider::LogEvent(TavoAnalyticsEvent evnt) {
  std::optional<platform::appsflyer::EventValues> values;
  // An event with an empty parameter set still sends an empty set of values, while one without
  // parameters sends none.
  if (evnt.Parameters) values.emplace(evnt.Parameters->begin(), evnt.Parameters->end());
  AppsFlyer::SendEvent(evnt.EventId, values);
}

}  // namespace tavo
