/*
 * Turns analytics events into log text and keeps the Initialized listeners, which nothing here
 * calls.
 */
#include "sdk/core/dummy_analytics_manager.h"

#include <string>

#include "engine/core/log.h"

namespace tavo {

engine::EventHandle DummyAnalyticsManager::AddInitialized(ManagerInitialization listener) {
  return Initialized.Add(std::move(listener));
}
void DummyAnalyticsManager::RemoveInitialized(engine::EventHandle handle) { Initialized.Remove(handle); }
void DummyAnalyticsManager::Initialize() { engine::log::Info("Dummy Analytics Manager Initialized."); }

void DummyAnalyticsManager::LogEvent(TavoAnalyticsEvent evnt) {
  std::string text = evnt.EventId;
  // Parameters may be unset, and then the line is the id alone. Keys are dropped, so events that
  // differ only in key names log alike.
  if (evnt.Parameters) {
    for (const auto& [key, value] : *evnt.Parameters) {
      text += ':';
      text += value;
    }
  }
  engine::log::Warning("[Analytics Event]: " + text);
}

}  // namespace tavo
