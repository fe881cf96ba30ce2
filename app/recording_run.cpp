/*
 * Adds the recording options to the command line and, once it is parsed, makes the player or the
 * recorder they ask for. LoadReplay and OpenRecorder both hash the content folder: the recorder
 * stores the hash in its header, and the replay compares its own with the stored one. A fault
 * yields null with the message in `error`.
 */
#include "app/recording_run.h"

#include <fmt/format.h>

#include <CLI/CLI.hpp>

#include "app/content_hash.h"
#include "engine/core/time.h"

namespace app {

void AddRecordingOptions(CLI::App& cli, RecordingOptions& options) {
  cli.add_option("--record", options.recordFile,
                 "Write the run's recording to FILE (seed, frame lengths, every input event by frame)")
      ->type_name("FILE");
  CLI::Option* replay =
      cli.add_option("--replay", options.replayFile, "Play a recording back, frame for frame, headless or in a window")
          ->check(CLI::ExistingFile)
          ->type_name("FILE");
  // The recording's own seed, scene and input: a replay takes no other (nor a steering bot).
  for (const char* taken : {"--seed", "--scene", "--input", "--bot"}) {
    // An option not added yet is null and passed over, so this must run after the calls that add
    // the four; --bot, for one, comes from AddRunOptions.
    if (CLI::Option* option = cli.get_option_no_throw(taken)) replay->excludes(option);
  }
  cli.add_flag("--force", options.force, "With --replay: play a recording made with other content");
}

std::unique_ptr<ReplayPlayer> LoadReplay(const RecordingOptions& options, const std::filesystem::path& contentDir,
                                         std::string& error) {
  std::optional<Recording> recording = Recording::Load(options.replayFile, error);
  if (!recording) return nullptr;
  // Hashed even with --force, which waives only a difference: a folder that cannot be hashed still
  // stops the replay.
  const std::optional<std::string> hash = HashContentFolder(contentDir, error);
  if (!hash) return nullptr;
  if (*hash != recording->header.content && !options.force) {
    error = fmt::format(
        "{} was recorded with other content (content {}; {} is {}); --force plays it anyway, "
        "though it may not reproduce the run",
        options.replayFile, recording->header.content, contentDir.string(), *hash);
    return nullptr;
  }
  return std::make_unique<ReplayPlayer>(std::move(*recording));
}

std::unique_ptr<Recorder> OpenRecorder(const RecordingOptions& options, const std::filesystem::path& contentDir,
                                       std::uint32_t seed, std::string& error) {
  RecordingHeader header;
  header.seed = seed;
  header.frameStep = engine::Time::kHeadlessFrame;
  // Hashed before the recorder is opened, so a failure here leaves a file already at recordFile
  // untouched.
  const std::optional<std::string> hash = HashContentFolder(contentDir, error);
  if (!hash) return nullptr;
  header.content = *hash;
  return Recorder::Open(options.recordFile, header, error);
}

}  // namespace app
