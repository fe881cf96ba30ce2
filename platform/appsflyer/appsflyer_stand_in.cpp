/*
 * Holds what lies behind the AppsFlyer calls in function-local statics, each built on first use:
 * the library state, the settings and the call recorder. ReadSettings only turns a JSON section
 * into a settings value; nothing takes effect until SetSettings stores it. Reset returns all three
 * to their starting point.
 */
#include "platform/appsflyer/appsflyer_stand_in.h"

#include <nlohmann/json.hpp>

#include "platform/appsflyer/appsflyer_state.h"
#include "platform/common/call_recorder.h"
#include "platform/common/settings_reader.h"

namespace platform::appsflyer {

namespace detail {
LibraryState& State() {
  static LibraryState state;
  return state;
}
}  // namespace detail

namespace {

// The writable access stays inside this file; other code gets the const reference from Settings()
// and makes changes through SetSettings.
AppsFlyerSettings& MutableSettings() {
  static AppsFlyerSettings settings;
  return settings;
}

// An object, written back as its JSON text; a fault otherwise.
void ReadObjectText(const Json& section, std::string_view path, const char* key, SettingsReader& reader,
                    std::optional<std::string>& out) {
  const auto it = section.find(std::string(key));
  // An absent key and an explicit null mean the same: out keeps what it held.
  if (it == section.end() || it->is_null()) return;
  if (!it->is_object()) {
    reader.Fault(SettingsReader::Child(path, key), "expected an object or null, found " + SettingsReader::Describe(*it));
    return;
  }
  out = it->dump(-1, ' ', false, Json::error_handler_t::replace);
}

void ReadOptionalText(const Json& section, std::string_view path, const char* key, SettingsReader& reader,
                      std::optional<std::string>& out) {
  const auto it = section.find(std::string(key));
  if (it == section.end() || it->is_null()) return;
  if (!it->is_string()) {
    reader.Fault(SettingsReader::Child(path, key), "expected a text or null, found " + SettingsReader::Describe(*it));
    return;
  }
  out = it->get<std::string>();
}

}  // namespace

const AppsFlyerSettings& Settings() { return MutableSettings(); }

void SetSettings(const AppsFlyerSettings& settings) { MutableSettings() = settings; }

CallRecorder& Recorder() {
  static CallRecorder recorder("appsflyer");
  return recorder;
}

void Reset() {
  MutableSettings() = AppsFlyerSettings{};
  // Forgets the listener without deleting it. Deliveries already queued are not cancelled here;
  // they find no listener and stop, unless InitSDK registers one first.
  detail::State() = detail::LibraryState{};
  Recorder().Clear();
}

AppsFlyerSettings ReadSettings(const Json& section, std::string_view path, SettingsReader& reader) {
  AppsFlyerSettings settings;
  if (!reader.ExpectObject(section, path,
                           {"deliverConversionData", "conversionDataDelayFrames", "conversionData",
                            "conversionDataError", "appOpenAttribution", "appOpenAttributionError"})) {
    // A section that fails the check yields plain defaults.
    return settings;
  }
  reader.Read(section, path, "deliverConversionData", settings.deliverConversionData);
  reader.Read(section, path, "conversionDataDelayFrames", settings.conversionDataDelayFrames, 0, 1000000);
  // conversionData is not optional in the settings, so it is read through a temporary: absent,
  // null or faulty input leaves the default JSON in place.
  std::optional<std::string> data;
  ReadObjectText(section, path, "conversionData", reader, data);
  if (data) settings.conversionData = *data;
  ReadOptionalText(section, path, "conversionDataError", reader, settings.conversionDataError);
  ReadObjectText(section, path, "appOpenAttribution", reader, settings.appOpenAttribution);
  ReadOptionalText(section, path, "appOpenAttributionError", reader, settings.appOpenAttributionError);
  return settings;
}

}  // namespace platform::appsflyer
