#pragma once
// The command line's recording options and what they make before a run starts:
//
//   --record FILE   write the run's recording to FILE (recording.h)
//   --replay FILE   play FILE back: its seed and first scene replace the run's, its events the
//                   input's, its frame lengths the clock's; refused when it was made with
//                   other content, unless --force
//
// Faults (an unreadable, cut or malformed recording, other content, a file that cannot be
// written) come back as a message for standard error; the app exits with code 2.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/recording.h"

namespace CLI {
class App;
}

namespace app {

struct RecordingOptions {
  std::string recordFile;  // empty: no recording
  std::string replayFile;  // empty: no replay
  bool force = false;      // replay a recording made with other content
};

// Adds --record, --replay and --force; --replay excludes --seed, --scene, --input and --bot,
// which the recording sets or replaces, when `cli` has them already.
void AddRecordingOptions(CLI::App& cli, RecordingOptions& options);

// The replay of --replay, checked against the content folder; null (with `error`) on a fault.
std::unique_ptr<ReplayPlayer> LoadReplay(const RecordingOptions& options, const std::filesystem::path& contentDir,
                                         std::string& error);

// The recorder of --record, its header naming the run's seed and content (Recorder::Attach
// adds the first scene); null (with `error`) when the file cannot be written or the content
// cannot be hashed.
std::unique_ptr<Recorder> OpenRecorder(const RecordingOptions& options, const std::filesystem::path& contentDir,
                                       std::uint32_t seed, std::string& error);

}  // namespace app
