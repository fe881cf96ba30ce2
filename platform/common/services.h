#pragma once
// The app's one call that sets up the four service stand-ins (Firebase, Facebook, AppsFlyer,
// GameAnalytics) for a run.
//
// ConfigureServices(engine, dataDir), main thread, at start-up, outside a frame:
//   - the stand-ins deliver their callbacks through this engine's main-thread queue;
//   - the launch is counted in "<dataDir>/services/launch-count" (1 for the first launch that
//     wrote there), and each stand-in appends the calls it receives, every line carrying that
//     launch number, to "<dataDir>/services/<service>.jsonl", which is moved aside to
//     "<service>.1.jsonl" before it grows past the size limit (call_recorder.h);
//   - "<dataDir>/services.json", when present, sets their behaviour, one section per service
//     ("firebase", "facebook", "appsflyer", "gameanalytics"; see each <service>_stand_in.h),
//     and "records": {"maxFileBytes": n} the size limit (8 MiB unless set; at least 1024).
//     A bad file (not JSON, nested deeper than engine::kMaxJsonDepth, an unknown key, a wrong
//     type) is reported, fault by fault, with the file and the JSON path, and is not used at
//     all: every stand-in keeps its defaults, under which everything succeeds promptly.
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
