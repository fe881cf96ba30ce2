#include "platform/facebook/facebook_stand_in.h"

#include <string>

#include <nlohmann/json.hpp>

#include "platform/common/call_recorder.h"
#include "platform/common/settings_reader.h"
#include "platform/facebook/facebook_state.h"

namespace platform::facebook {

namespace detail {
LibraryState& State() {
  static LibraryState state;
  return state;
}
}  // namespace detail

namespace {

FacebookSettings& MutableSettings() {
  static FacebookSettings settings;
  return settings;
}

constexpr int kMaxFrames = 1000000;

}  // namespace

const FacebookSettings& Settings() { return MutableSettings(); }

void SetSettings(const FacebookSettings& settings) {
  MutableSettings() = settings;
  // The flag is only raised here: settings with initializedAtStart false leave an initialized
  // library as it is.
  if (settings.initializedAtStart) detail::State().initialized = true;
}

CallRecorder& Recorder() {
  static CallRecorder recorder("facebook");
  return recorder;
}

bool AdvertiserTrackingEnabled() { return detail::State().advertiserTrackingEnabled; }

void Reset() {
  MutableSettings() = FacebookSettings{};
  // This also forgets the last recorded IsInitialized answer, so the first query after a reset is
  // written to the emptied record.
  detail::State() = detail::LibraryState{};
  Recorder().Clear();
}

FacebookSettings ReadSettings(const Json& section, std::string_view path, SettingsReader& reader) {
  FacebookSettings settings;
  if (!reader.ExpectObject(section, path,
                           {"initDelayFrames", "initSucceeds", "initializedAtStart", "visibilityChanges"})) {
    return settings;
  }
  reader.Read(section, path, "initDelayFrames", settings.initDelayFrames, 0, kMaxFrames);
  reader.Read(section, path, "initSucceeds", settings.initSucceeds);
  reader.Read(section, path, "initializedAtStart", settings.initializedAtStart);
  const auto changes = section.find("visibilityChanges");
  if (changes == section.end()) return settings;
  const std::string listPath = SettingsReader::Child(path, "visibilityChanges");
  if (!changes->is_array()) {
    reader.Fault(listPath, "expected a list of {\"afterFrames\": n, \"isGameShown\": true or false}, found " +
                               SettingsReader::Describe(*changes));
    return settings;
  }
  for (size_t i = 0; i < changes->size(); ++i) {
    const Json& entry = (*changes)[i];
    const std::string entryPath = SettingsReader::Element(listPath, i);
    if (!reader.ExpectObject(entry, entryPath, {"afterFrames", "isGameShown"})) continue;
    // Read stays silent about an absent key, so the required one is checked here. A missing
    // afterFrames is no fault and means 0.
    if (!entry.contains("isGameShown")) reader.Fault(entryPath, "missing key isGameShown (true or false)");
    VisibilityChange change;
    reader.Read(entry, entryPath, "afterFrames", change.afterFrames, 0, kMaxFrames);
    reader.Read(entry, entryPath, "isGameShown", change.isGameShown);
    // An entry with a bad field is still added, with that field at its default; only the reader's
    // faults tell it from a good one. A non-object entry is skipped.
    settings.visibilityChanges.push_back(change);
  }
  return settings;
}

}  // namespace platform::facebook
