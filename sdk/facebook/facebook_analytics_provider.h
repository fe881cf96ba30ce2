#pragma once
// FacebookAnalyticsProvider: sends the SDK's events as Facebook app events.
//
// Readiness is always the library's own answer (FB::IsInitialized). While it is false every
// event is cached in arrival order; the routine WaitForFacebook asks once a frame (the first
// time inside Initialize()) and, on the frame it sees the library ready, logs
// "Facebook Analytics ready. Cached Events: <n>" and sends the cached events in order. An event
// that arrives between the library becoming ready and that frame goes out at once, ahead of
// the older cached ones.
//
// Sending: the name unchanged, the event's Value as the value to sum (also 0), and the
// parameters copied in map order, or no parameter map for an event without parameters.

#include <functional>
#include <vector>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "sdk/common/base_analytics_provider.h"

namespace tavo {

class FacebookAnalyticsProvider : public BaseAnalyticsProvider {
 public:
  static void Describe(engine::TypeBuilder<FacebookAnalyticsProvider>& type);

  engine::EventHandle AddInitialized(std::function<void()> listener) override;
  void RemoveInitialized(engine::EventHandle handle) override;
  // Empties the cache and starts WaitForFacebook. No log line.
  void Initialize() override;
  // Whether the Facebook library reports itself initialized.
  bool IsInitCompleted() const override;
  void LogEvent(TavoAnalyticsEvent evnt) override;

  // The events waiting for the library, in arrival order.
  const std::vector<TavoAnalyticsEvent>& CachedEvents() const { return _eventCache; }

 private:
  engine::Routine WaitForFacebook();

  engine::Event<> Initialized;
  std::vector<TavoAnalyticsEvent> _eventCache;
};

}  // namespace tavo
