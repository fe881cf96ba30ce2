#pragma once
// What the Facebook stand-in does, set by services.json's "facebook" section or by tests, and
// what it has received. Not part of the library's calls: only the app's start-up
// (platform/common/services.h) and tests use this header.
//
// "facebook": {
//   "initDelayFrames": 0,            // frames between Init and its completion
//   "initSucceeds": true,            // false: the library stays uninitialized after Init
//   "initializedAtStart": false,     // the library reports itself initialized before any Init
//   "visibilityChanges": [           // visibility callback calls after each Init, in order
//     {"afterFrames": 3, "isGameShown": false}, {"afterFrames": 10, "isGameShown": true}
//   ]
// }
//
// The record folds repeated IsInitialized queries: a line is written only when the answer
// differs from the last IsInitialized line (a routine may ask on every frame).

#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace platform {
class CallRecorder;
class SettingsReader;
}  // namespace platform

namespace platform::facebook {

struct VisibilityChange {
  // Frames after the first end of frame following Init (0: at that end of frame).
  int afterFrames = 0;
  bool isGameShown = false;
};

struct FacebookSettings {
  // Init completes at the end of frame this many frames after the first end of frame
  // following Init (0: at that first end of frame).
  int initDelayFrames = 0;
  bool initSucceeds = true;
  bool initializedAtStart = false;
  std::vector<VisibilityChange> visibilityChanges = {};
};

const FacebookSettings& Settings();
// Applies to later calls; initializedAtStart marks the library initialized at once.
void SetSettings(const FacebookSettings& settings);
// The calls received, as "facebook.jsonl" lines.
CallRecorder& Recorder();
// The library's own advertiser-tracking setting (false until SetAdvertiserTrackingEnabled).
bool AdvertiserTrackingEnabled();
// Uninitialized, tracking off, record forgotten, default settings.
void Reset();

// Reads services.json's "facebook" section; faults go to the reader, absent keys keep defaults.
FacebookSettings ReadSettings(const nlohmann::ordered_json& section, std::string_view path, SettingsReader& reader);

}  // namespace platform::facebook
