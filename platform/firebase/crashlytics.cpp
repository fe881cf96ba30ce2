/*
 * Answers the crash-collection query from the current Firebase settings and passes each query,
 * with its answer, to the recorder.
 */
#include "platform/firebase/crashlytics.h"

#include <nlohmann/json.hpp>

#include "platform/common/call_recorder.h"
#include "platform/firebase/firebase_stand_in.h"

namespace platform::firebase {

bool Crashlytics::IsCrashlyticsCollectionEnabled() {
  const bool enabled = Settings().crashlyticsCollectionEnabled;
  Recorder().RecordCall("IsCrashlyticsCollectionEnabled", Json{{"result", enabled}});
  return enabled;
}

}  // namespace platform::firebase
