#include "platform/firebase/firebase_stand_in.h"

#include <string>

#include <nlohmann/json.hpp>

#include "platform/common/call_recorder.h"
#include "platform/common/settings_reader.h"
#include "platform/firebase/firebase_state.h"

namespace platform::firebase {

namespace detail {
bool& DefaultAppCreated() {
  static bool created = false;
  return created;
}
}  // namespace detail

namespace {

FirebaseSettings& MutableSettings() {
  static FirebaseSettings settings;
  return settings;
}

constexpr std::string_view kNoResult = "no result";

}  // namespace

const FirebaseSettings& Settings() { return MutableSettings(); }

void SetSettings(const FirebaseSettings& settings) { MutableSettings() = settings; }

CallRecorder& Recorder() {
  static CallRecorder recorder("firebase");
  return recorder;
}

void Reset() {
  MutableSettings() = FirebaseSettings{};
  detail::DefaultAppCreated() = false;
  Recorder().Clear();
}

FirebaseSettings ReadSettings(const Json& section, std::string_view path, SettingsReader& reader) {
  FirebaseSettings settings;
  if (!reader.ExpectObject(section, path, {"dependencyStatus", "checkDelayFrames", "crashlyticsCollectionEnabled"})) {
    return settings;
  }
  // Starting from the name of Available means that an absent key maps back to Available below.
  std::string status(ToName(DependencyStatus::Available));
  reader.Read(section, path, "dependencyStatus", status);
  if (status == kNoResult) {
    settings.dependencyStatus.reset();
  } else if (auto value = DependencyStatusFromName(status)) {
    settings.dependencyStatus = *value;
  } else {
    std::string names;
    // The names are joined by numeric value from 0 up to UnavailableOther, so a status numbered
    // above it would be missing from the message.
    for (int i = 0; i <= static_cast<int>(DependencyStatus::UnavailableOther); ++i) {
      names += std::string(ToName(static_cast<DependencyStatus>(i))) + ", ";
    }
    // After this fault the status stays at its default, and the other two keys are still read.
    reader.Fault(SettingsReader::Child(path, "dependencyStatus"),
                 "expected one of " + names + "or \"no result\", found " + SettingsReader::Describe(Json(status)));
  }
  reader.Read(section, path, "checkDelayFrames", settings.checkDelayFrames, 0, 1000000);
  reader.Read(section, path, "crashlyticsCollectionEnabled", settings.crashlyticsCollectionEnabled);
  return settings;
}

}  // namespace platform::firebase
