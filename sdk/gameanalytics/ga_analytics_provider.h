#pragma once
// GAAnalyticsProvider: turns each SDK event into one GameAnalytics design event. Ready from
// Initialize() on and never caches, also before the GameAnalytics module has initialized the
// library (the event then goes to the library as it is).
//
// The design event id is the EventId followed, for each parameter in map order whose key is
// not exactly "user-id", by ":" and the value with every space character removed (other white
// space stays; keys are never written): "NewSession" with {sessionCount 3, sessionTime 125.5}
// becomes "NewSession:3:125.5". The event's Value is not sent.

#include <functional>
#include <string>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/event.h"
#include "sdk/common/base_analytics_provider.h"

namespace tavo {

class GAAnalyticsProvider : public BaseAnalyticsProvider {
 public:
  static void Describe(engine::TypeBuilder<GAAnalyticsProvider>& type);

  engine::EventHandle AddInitialized(std::function<void()> listener) override;
  void RemoveInitialized(engine::EventHandle handle) override;
  // Ready at once; raises Initialized. No log line.
  void Initialize() override;
  bool IsInitCompleted() const override { return _isInitialized; }
  void LogEvent(TavoAnalyticsEvent evnt) override;

  // The design event id of an event (see above).
  static std::string DesignEventId(const TavoAnalyticsEvent& evnt);

 private:
  engine::Event<> Initialized;
  bool _isInitialized = false;
};

}  // namespace tavo
