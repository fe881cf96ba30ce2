/*
 * Polls the Facebook library once a frame and relays SDK events to it as app events. LogEvent()
 * asks the library again on each call instead of keeping a ready flag, so WaitForFacebook() only
 * decides when listeners are told and when the cached backlog is replayed through LogEvent().
 */
#include "sdk/facebook/facebook_analytics_provider.h"

#include <optional>
#include <utility>

#include "engine/content/type_builder.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "platform/facebook/fb.h"

namespace tavo {

using platform::facebook::FB;

void FacebookAnalyticsProvider::Describe(engine::TypeBuilder<FacebookAnalyticsProvider>& type) {
  type.Base<BaseAnalyticsProvider>();
}

engine::EventHandle FacebookAnalyticsProvider::AddInitialized(std::function<void()> listener) {
  return Initialized.Add(std::move(listener));
}

void FacebookAnalyticsProvider::RemoveInitialized(engine::EventHandle handle) { Initialized.Remove(handle); }

void FacebookAnalyticsProvider::Initialize() {
  _eventCache.clear();
  StartRoutine(WaitForFacebook());
}

bool FacebookAnalyticsProvider::IsInitCompleted() const { return FB::IsInitialized(); }

engine::Routine FacebookAnalyticsProvider::WaitForFacebook() {
  while (!IsInitCompleted()) {
    co_await engine::NextFrame();
  }
  // Listeners run before the backlog is sent, so an event logged from one of them goes out ahead
  // of the cached ones.
  if (Initialized.HasListeners()) Initialized.Raise();
  engine::log::Info(engine::Format("Facebook Analytics ready. Cached Events: {0}", _eventCache.size()));
  // Replaying from a local vector keeps the loop valid even if LogEvent() caches an event again.
  std::vector<TavoAnalyticsEvent> cached = std::move(_eventCache);
  _eventCache.clear();
  for (TavoAnalyticsEvent& evnt : cached) LogEvent(std::move(evnt));
}

void FacebookAnalyticsProvider::LogEvent(TavoAnalyticsEvent evnt) {
  if (!IsInitCompleted()) {
    _eventCache.push_back(std::move(evnt));
    return;
  }
  // Stays empty for an event without a map; an empty map still yields an empty list.
  std::optional<platform::facebook::AppEventParameters> parameters;
  if (evnt.Parameters) {
    parameters.emplace();
    for (const auto& [key, value] : *evnt.Parameters) parameters->emplace_back(key, value);
  }
  FB::LogAppEvent(evnt.EventId, evnt.Value, parameters);
}

}  // namespace tavo
