#pragma once
// DummyAnalyticsManager: the analytics manager when no analytics module is present. Every
// event becomes one warning line: "[Analytics Event]: " then the event id and, for each
// parameter in map order, ":" and its value ("NewSession:1:0").

#include "engine/core/event.h"
#include "sdk/common/i_analytics_manager.h"

namespace tavo {

class DummyAnalyticsManager final : public IAnalyticsManager {
 public:
  engine::EventHandle AddInitialized(ManagerInitialization listener) override;
  void RemoveInitialized(engine::EventHandle handle) override;
  // Logs "Dummy Analytics Manager Initialized."
  void Initialize() override;
  bool IsInitalized() const override { return false; }
  void Dispose() override {}
  void LogEvent(TavoAnalyticsEvent evnt) override;

 private:
  engine::Event<> Initialized;
};

}  // namespace tavo
