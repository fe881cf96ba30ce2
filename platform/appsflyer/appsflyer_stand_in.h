#pragma once
// What the AppsFlyer stand-in does, set by services.json's "appsflyer" section or by tests, and
// what it has received. Not part of the library's calls: only the app's start-up
// (platform/common/services.h) and tests use this header.
//
// "appsflyer": {
//   "deliverConversionData": true,    // false: a listener is never called
//   "conversionDataDelayFrames": 0,   // frames between StartSDK and the first callback
//   "conversionData": {"af_status": "Organic", "is_first_launch": true},
//   "conversionDataError": null,      // a text: the failure callback gets it instead of the data
//   "appOpenAttribution": null,       // an object: delivered after the conversion data
//   "appOpenAttributionError": null   // a text: the app-open failure callback gets it instead
// }
//
// InitSDK is recorded as {"call":"InitSDK","devKey":"sha256:<12 hex digits>","appId":..,
// "listener":true}: the key itself never reaches the record or the log.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace platform {
class CallRecorder;
class SettingsReader;
}  // namespace platform

namespace platform::appsflyer {

struct AppsFlyerSettings {
  bool deliverConversionData = true;
  // The callbacks run at the end of frame this many frames after the first end of frame
  // following StartSDK (0: at that first end of frame), conversion data first.
  int conversionDataDelayFrames = 0;
  std::string conversionData = R"({"af_status":"Organic","is_first_launch":true})";  // a JSON object
  std::optional<std::string> conversionDataError = std::nullopt;
  std::optional<std::string> appOpenAttribution = std::nullopt;  // a JSON object
  std::optional<std::string> appOpenAttributionError = std::nullopt;
};

const AppsFlyerSettings& Settings();
// Applies to later StartSDK calls.
void SetSettings(const AppsFlyerSettings& settings);
// The calls received, as "appsflyer.jsonl" lines.
CallRecorder& Recorder();
// No listener, debug off, record forgotten, default settings.
void Reset();

// Reads services.json's "appsflyer" section; faults go to the reader, absent keys keep defaults.
AppsFlyerSettings ReadSettings(const nlohmann::ordered_json& section, std::string_view path, SettingsReader& reader);

}  // namespace platform::appsflyer
