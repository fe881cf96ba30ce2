#pragma once
// What the GameAnalytics stand-in has received. Not part of the library's calls: only the app's
// start-up (platform/common/services.h) and tests use this header. services.json's
// "gameanalytics" section takes no keys (it may be left out or be {}).

#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace platform {
class CallRecorder;
class SettingsReader;
}  // namespace platform

namespace platform::gameanalytics {

// The calls received, as "gameanalytics.jsonl" lines.
CallRecorder& Recorder();
bool IsInitialized();
// Uninitialized, record forgotten.
void Reset();

// Checks services.json's "gameanalytics" section; faults go to the reader.
void ReadSettings(const nlohmann::ordered_json& section, std::string_view path, SettingsReader& reader);

}  // namespace platform::gameanalytics
