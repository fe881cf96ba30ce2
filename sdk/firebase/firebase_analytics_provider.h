#pragma once
// FirebaseAnalyticsProvider: sends the SDK's events to Firebase Analytics.
//
// Until the module FirebaseWrapper has finished, every event is kept in a cache, in arrival
// order. The routine WaitForFirebase asks TavoCore once a frame (the first time inside
// Initialize()); on the first frame it sees the module finished, the provider becomes ready
// for good, logs "Firebase Analytics ready. Cached Events: <n>" and sends the cached events in
// order. An event that arrives after the module finished but before that frame is still
// cached, so events always reach Firebase in arrival order.
//
// Sending: the event's name and parameter names have every "-" turned into "_" (nothing else
// changes; values are sent as they are); an event without parameters goes through the
// name-only call. The event's Value is never sent.

#include <string>
#include <string_view>
#include <vector>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "sdk/common/base_analytics_provider.h"

namespace tavo {

class FirebaseAnalyticsProvider : public BaseAnalyticsProvider {
 public:
  static void Describe(engine::TypeBuilder<FirebaseAnalyticsProvider>& type);

  engine::EventHandle AddInitialized(std::function<void()> listener) override;
  void RemoveInitialized(engine::EventHandle handle) override;
  // Empties the cache, logs "[PROVIDER] Firebase Init Started" and starts WaitForFirebase.
  void Initialize() override;
  bool IsInitCompleted() const override { return _isInitalized; }
  // Caches the event while not ready, sends it otherwise.
  void LogEvent(TavoAnalyticsEvent evnt) override;

  // `val` with every hyphen replaced by an underscore.
  static std::string ToFirebaseString(std::string_view val);

  // The events waiting for the provider to become ready, in arrival order.
  const std::vector<TavoAnalyticsEvent>& CachedEvents() const { return _eventCache; }

 private:
  engine::Routine WaitForFirebase();

  engine::Event<> Initialized;
  bool _isInitalized = false;
  std::vector<TavoAnalyticsEvent> _eventCache;
};

}  // namespace tavo
