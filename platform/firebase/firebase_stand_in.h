#pragma once
// What the Firebase stand-in does, set by services.json's "firebase" section or by tests, and
// what it has received. Not part of the library's calls: only the app's start-up
// (platform/common/services.h) and tests use this header.
//
// "firebase": {
//   "dependencyStatus": "Available",   // a DependencyStatus name, or "no result": the check
//                                      // then ends without a status (Result() throws)
//   "checkDelayFrames": 0,             // frames between the check's call and its completion
//   "crashlyticsCollectionEnabled": true
// }

#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/firebase/dependency_status.h"

namespace platform {
class CallRecorder;
class SettingsReader;
}  // namespace platform

namespace platform::firebase {

struct FirebaseSettings {
  // None: the check ends without a status.
  std::optional<DependencyStatus> dependencyStatus = DependencyStatus::Available;
  // The check completes at the end of frame this many frames after the first end of frame
  // following CheckAndFixDependenciesAsync() (0: at that first end of frame).
  int checkDelayFrames = 0;
  bool crashlyticsCollectionEnabled = true;
};

const FirebaseSettings& Settings();
// Applies to checks started from now on.
void SetSettings(const FirebaseSettings& settings);
// The calls received, as "firebase.jsonl" lines.
CallRecorder& Recorder();
// Forgets the default app and the record, and restores the default settings.
void Reset();

// Reads services.json's "firebase" section; faults go to the reader, absent keys keep defaults.
FirebaseSettings ReadSettings(const nlohmann::ordered_json& section, std::string_view path, SettingsReader& reader);

}  // namespace platform::firebase
