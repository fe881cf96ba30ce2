/*
 * Queues analytics events until the bootstrap reports the Firebase module finished, then forwards
 * them with names adapted to Firebase. Initialize() starts the routine that watches TavoCore; that
 * routine sets the ready flag, which LogEvent() reads to choose between caching and sending.
 */
#include "sdk/firebase/firebase_analytics_provider.h"

#include <algorithm>
#include <utility>

#include "engine/content/type_builder.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "platform/firebase/firebase_analytics.h"
#include "platform/firebase/parameter.h"
#include "sdk/core/tavo_core.h"

namespace tavo {

namespace firebase = platform::firebase;

namespace {

// Whether the bootstrap has seen the module FirebaseWrapper finish (no bootstrap: not yet).
bool FirebaseModuleFinished() {
  // Finished does not mean usable: FirebaseInitializer also finishes when the dependency status is
  // not Available, and the cached events are then sent all the same.
  const TavoCore* core = TavoCore::Instance();
  return core != nullptr && core->IsModuleFinalized(TavoModuleKey::FirebaseWrapper);
}

}  // namespace

void FirebaseAnalyticsProvider::Describe(engine::TypeBuilder<FirebaseAnalyticsProvider>& type) {
  type.Base<BaseAnalyticsProvider>();
}

engine::EventHandle FirebaseAnalyticsProvider::AddInitialized(std::function<void()> listener) {
  return Initialized.Add(std::move(listener));
}

void FirebaseAnalyticsProvider::RemoveInitialized(engine::EventHandle handle) { Initialized.Remove(handle); }

void FirebaseAnalyticsProvider::Initialize() {
  _eventCache.clear();
  engine::log::Info("[PROVIDER] Firebase Init Started");
  StartRoutine(WaitForFirebase());
}

engine::Routine FirebaseAnalyticsProvider::WaitForFirebase() {
  while (!FirebaseModuleFinished()) {
    co_await engine::NextFrame();
  }
  // Must be set before the replay below, or LogEvent() would put each event straight back into the
  // cache. Nothing here resets it, so a second Initialize() leaves the provider ready.
  _isInitalized = true;
  if (Initialized.HasListeners()) Initialized.Raise();
  engine::log::Info(engine::Format("Firebase Analytics ready. Cached Events: {0}", _eventCache.size()));
  // Now ready: LogEvent sends instead of caching.
  std::vector<TavoAnalyticsEvent> cached = std::move(_eventCache);
  _eventCache.clear();
  for (TavoAnalyticsEvent& evnt : cached) LogEvent(std::move(evnt));
}

void FirebaseAnalyticsProvider::LogEvent(TavoAnalyticsEvent evnt) {
  if (!_isInitalized) {
    _eventCache.push_back(std::move(evnt));
    return;
  }
  const std::string name = ToFirebaseString(evnt.EventId);
  // Only a missing map takes the name-only call; an empty map goes on with an empty parameter
  // list.
  if (!evnt.Parameters) {
    firebase::FirebaseAnalytics::LogEvent(name);
    return;
  }
  std::vector<firebase::Parameter> parameters;
  parameters.reserve(evnt.Parameters->Size());
  // Keys are converted one by one and not merged: "user-id" is sent as "user_id", beside any
  // "user_id" already in the map.
  for (const auto& [key, value] : *evnt.Parameters) parameters.emplace_back(ToFirebaseString(key), value);
  firebase::FirebaseAnalytics::LogEvent(name, parameters);
}

std::string FirebaseAnalyticsProvider::ToFirebaseString(std::string_view val) {
  std::string converted(val);
  std::replace(converted.begin(), converted.end(), '-', '_');
  return converted;
}

}  // namespace tavo
