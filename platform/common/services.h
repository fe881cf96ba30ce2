#pragma once
// The app's one call that sets up the four service stand-ins (Firebase, Facebook, AppsFlyer,
// GameAnalytics) for a run.
//
// ConfigureServices(engine, dataDir), main thread, at start-up, outside a frame:
//   - the stand-ins deliver their callbacks through this engine's main-thread queue;
//   - each records the calls it receives to "<dataDir>/services/<service>.jsonl", emptied first;
//   - "<dataDir>/services.json", when present, sets their behaviour, one section per service
//     ("firebase", "facebook", "appsflyer", "gameanalytics"; see each <service>_stand_in.h).
//     A bad file (not JSON, an unknown key, a wrong type) is reported, fault by fault, with
//     the file and the JSON path, and is not used at all: every stand-in keeps its defaults,
//     under which everything succeeds promptly.
// Without this call the stand-ins keep their records in memory only and use the engine the
// process runs.

#include <filesystem>

namespace engine {
class Engine;
}

namespace platform {

void ConfigureServices(engine::Engine& engine, const std::filesystem::path& dataDir);
// Back to the state before any call: no engine bound, no record file, nothing recorded,
// default settings, libraries uninitialized, pending callbacks dropped.
void ResetServices();

}  // namespace platform
