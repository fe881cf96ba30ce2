/*
 * Flattens each SDK event into a single GameAnalytics design event id. There is no cache or
 * waiting routine: Initialize() marks the provider ready and tells listeners before it returns.
 */
#include "sdk/gameanalytics/ga_analytics_provider.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "engine/content/type_builder.h"
#include "platform/gameanalytics/game_analytics.h"

namespace tavo {

void GAAnalyticsProvider::Describe(engine::TypeBuilder<GAAnalyticsProvider>& type) {
  type.Base<BaseAnalyticsProvider>();
}

engine::EventHandle GAAnalyticsProvider::AddInitialized(std::function<void()> listener) {
  return Initialized.Add(std::move(listener));
}

void GAAnalyticsProvider::RemoveInitialized(engine::EventHandle handle) { Initialized.Remove(handle); }

void GAAnalyticsProvider::Initialize() {
  _isInitialized = true;
  if (Initialized.HasListeners()) Initialized.Raise();
}

std::string GAAnalyticsProvider::DesignEventId(const TavoAnalyticsEvent& evnt) {
  std::string id = evnt.EventId;
  if (!evnt.Parameters) return id;
  // Only values enter the id, in map order, so changing that order changes the id. Event "Start"
  // with the single value "Level 1" gives "Start:Level1"; an empty value still adds its colon.
  for (const auto& [key, value] : *evnt.Parameters) {
    if (key == "user-id") continue;
    id += ':';
    std::remove_copy(value.begin(), value.end(), std::back_inserter(id), ' ');
  }
  return id;
}

void GAAnalyticsProvider::LogEvent(TavoAnalyticsEvent evnt) {
  platform::gameanalytics::GameAnalytics::NewDesignEvent(DesignEventId(evnt));
}

}  // namespace tavo
