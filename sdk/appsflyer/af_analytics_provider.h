#pragma once
// AFAnalyticsProvider: sends the SDK's events to AppsFlyer. Ready from Initialize() on and
// never caches: every event goes out at once, with its name and parameters exactly as they are
// (or no values for an event without parameters). The event's Value is not sent.

#include <functional>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/event.h"
#include "sdk/common/base_analytics_provider.h"

namespace tavo {

class AFAnalyticsProvider : public BaseAnalyticsProvider {
 public:
  static void Describe(engine::TypeBuilder<AFAnalyticsProvider>& type);

  engine::EventHandle AddInitialized(std::function<void()> listener) override;
  void RemoveInitialized(engine::EventHandle handle) override;
  // Ready at once; raises Initialized. No log line.
  void Initialize() override;
  bool IsInitCompleted() const override { return _isInitialized; }
  void LogEvent(TavoAnalyticsEvent evnt) override;

 private:
  engine::Event<> Initialized;
  bool _isInitialized = false;
};

}  // namespace tavo
