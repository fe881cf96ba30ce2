// tornado: loads the content's project and first scene and runs the frame loop, in a window
// (window_loop.h) or headless.
//
// Exit codes: 0 done (--frames reached, quit requested, the window closed, the content
// checked clean, or the content types listed); 1 the content or the preference store is faulty; 2 bad command-line
// arguments (or a screenshot that cannot be written); 3 no display or OpenGL context for the
// window.

#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/content_location.h"
#include "app/frame_stats.h"
#include "app/modules.h"
#include "app/moment_shots.h"
#include "app/recording_run.h"
#include "app/run_options.h"
#include "app/window_loop.h"
#include "engine/content/content.h"
#include "engine/content/content_watcher.h"
#include "engine/content/type_reference.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/prefs/data_directory.h"
#include "engine/prefs/preference_store.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFaultyContent = 1;
constexpr int kExitBadArguments = 2;
constexpr int kExitNoWindow = 3;

struct Options {
  bool headless = false;
  int64_t frames = -1;  // -1: until the game asks to quit
  uint32_t seed = 0;
  std::string dataDir;
  std::string logFile;
  std::string contentDir;  // the installed content, else the source tree's (content_location.h)
  bool checkContent = false;
  std::string scene;       // empty: project.json's first scene
  std::string screenshot;  // empty: none
  std::string shots;       // --shots DIR; empty: none
  bool stats = false;      // --stats: frame times at quit
  std::string frameTimes;  // --frame-times FILE: each frame's work and its parts; empty: none
  std::string inputScript;  // empty: none
  bool listTypes = false;
  std::string format = "markdown";  // of --list-types: markdown or json
  app::RunOptions run;      // --bot, --bot-reward, --report, --runs
  app::RecordingOptions recording;
  bool watch = false;  // take content changes while the game runs
};

std::atomic<bool> gStopRequested{false};

void OnStopSignal(int) { gStopRequested = true; }

int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "tornado: %s\n", message.c_str());
  return code;
}

void PrintFaults(const std::vector<engine::ContentFault>& faults) {
  for (const auto& f : faults) std::fprintf(stderr, "%s\n", f.ToString().c_str());
}

// --check-content: every scene, template and asset, every fault on standard error.
int CheckContent(const Options& options) {
  engine::TypeRegistry registry;
  app::RegisterModuleTypes(registry);
  engine::Engine engine(engine::EngineOptions{options.seed, true});
  auto& content = engine.AddSystem<engine::Content>(engine, registry, options.contentDir);
  const std::vector<engine::ContentFault> faults = content.CheckAll();
  if (faults.empty()) {
    std::printf("tornado: %s has no content faults\n", options.contentDir.c_str());
    return kExitOk;
  }
  PrintFaults(faults);
  return Fail(kExitFaultyContent, fmt::format("{} content fault{} in {}", faults.size(), faults.size() == 1 ? "" : "s",
                                              options.contentDir));
}

// --list-types: every registered type and enumeration on standard output (type_reference.h).
int ListTypes(const Options& options) {
  engine::TypeRegistry registry;
  app::RegisterModuleTypes(registry);
  const std::string text = options.format == "json" ? engine::TypeReferenceJson(registry).dump(2) + "\n"
                                                     : engine::TypeReferenceMarkdown(registry);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return kExitOk;
}

// --watch: changes to the content folder reach the running game (content_watcher.h). Without
// the kernel's change notifications the game runs on, unwatched, and says so.
void WatchContent(engine::Engine& engine, engine::Content& content) {
  auto& watcher = engine.AddSystem<engine::ContentWatcher>(content);
  std::string error;
  if (!watcher.Start(error)) {
    engine::log::Warning(error + "; the game runs without taking content changes");
  } else {
    std::printf("tornado: watching %s for changes\n", content.Root().c_str());
  }
}

int Run(Options options) {
  // A replay sets the seed and the first scene before anything is made.
  std::unique_ptr<app::ReplayPlayer> replay;
  if (!options.recording.replayFile.empty()) {
    std::string error;
    replay = app::LoadReplay(options.recording, options.contentDir, error);
    if (!replay) return Fail(kExitBadArguments, "cannot replay: " + error);
    options.seed = replay->recording().header.seed;
    options.scene = replay->recording().header.scene;
  }
  std::unique_ptr<app::Recorder> recorder;
  if (!options.recording.recordFile.empty()) {
    std::string error;
    recorder = app::OpenRecorder(options.recording, options.contentDir, options.seed, error);
    if (!recorder) return Fail(kExitBadArguments, error);
  }

  std::error_code ec;
  const std::filesystem::path dataDirectory = engine::DataDirectory(
      options.dataDir.empty() ? std::nullopt : std::optional<std::filesystem::path>(options.dataDir));
  std::filesystem::create_directories(dataDirectory, ec);
  if (ec) {
    return Fail(kExitBadArguments,
                fmt::format("cannot create the data directory {}: {}", dataDirectory.string(), ec.message()));
  }
  // The store outlives the engine: components may write to it until they are destroyed.
  std::unique_ptr<engine::PreferenceStore> prefs = engine::PreferenceStore::Open(engine::PreferenceFile(dataDirectory));
  if (!prefs) return Fail(kExitFaultyContent, "cannot open the preference store in " + dataDirectory.string());

  // The window outlives the engine: systems draw with its renderer until the engine is gone.
  // Moment shots draw even headless: into an offscreen context, at fixed steps.
  const bool shots = !options.shots.empty();
  const bool measured = options.stats || !options.frameTimes.empty();
  app::FrameStats frameStats;
  std::unique_ptr<app::WindowLoop> window;
  if (!options.headless || shots) {
    std::string error;
    // Pictures need no display: SDL's offscreen driver, unless SDL_VIDEODRIVER picks one.
    const bool pictures = !options.screenshot.empty() || shots;  // --headless gets here only with --shots
    app::WindowOptions windowOptions;
    windowOptions.screenshotPath = options.screenshot;
    windowOptions.fixedSteps = shots;
    windowOptions.offscreen = pictures && std::getenv("SDL_VIDEODRIVER") == nullptr;
    windowOptions.frameStats = measured ? &frameStats : nullptr;
    windowOptions.measureParts = !options.frameTimes.empty();
    windowOptions.recorder = recorder.get();
    windowOptions.replay = replay.get();
    // A window a player sees opens where it was left; pictures are always 540 x 960.
    windowOptions.placementStore = pictures ? nullptr : prefs.get();
    window = app::WindowLoop::Open(windowOptions, error);
    if (!window) return Fail(kExitNoWindow, "cannot open a window: " + error);
  }

  engine::TypeRegistry registry;
  app::RegisterModuleTypes(registry);
  engine::Engine engine(engine::EngineOptions{options.seed, true});
  auto& content = engine.AddSystem<engine::Content>(engine, registry, options.contentDir);
  if (auto faults = content.LoadProject(); !faults.empty()) {
    PrintFaults(faults);
    return Fail(kExitFaultyContent, "cannot read " + (std::filesystem::path(options.contentDir) / "project.json").string());
  }
  app::AddModuleSystems(app::AppContext{engine, registry, content, prefs.get(), dataDirectory, options.headless,
                                        window ? &window->renderer() : nullptr});

  if (options.watch) WatchContent(engine, content);

  if (!options.inputScript.empty()) {
    // Timed pointer and key events, played as if a player made them (faults are logged).
    auto script = engine::ScriptedInput::Load(options.inputScript);
    if (!script) return Fail(kExitBadArguments, "cannot use the input script " + options.inputScript);
    engine.GetSystem<engine::Input>()->AddSource(std::move(script));
  }

  app::StartRunTools(engine, options.run);
  app::MomentShots* momentShots =
      shots ? &engine.AddSystem<app::MomentShots>(engine, window->renderer(), options.shots) : nullptr;

  content.InstallSceneLoader();  // faults are logged as errors, on standard error
  const std::string& firstScene = options.scene.empty() ? content.Project().firstScene : options.scene;
  if (replay) replay->Attach(engine);
  if (recorder) recorder->Attach(engine, firstScene);
  if (!engine.LoadScene(firstScene)) return Fail(kExitFaultyContent, fmt::format("cannot load the scene \"{}\"", firstScene));

  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  int code = kExitOk;
  if (window) {
    code = window->Run(engine, options.frames, gStopRequested);
  } else if (replay) {
    app::RunHeadlessReplay(engine, *replay, options.frames, gStopRequested, measured ? &frameStats : nullptr);
  } else {
    for (int64_t frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
      const auto started = app::FrameStats::Clock::now();
      engine.RunFrame(engine::Time::kHeadlessFrame);  // exactly 1/60 s; never sleeps
      if (measured) frameStats.Add(started);
      if (engine.QuitRequested() || gStopRequested) break;
    }
    engine.NotifyQuit();
  }
  if (recorder) recorder->Finish(engine.time().FrameCount());
  if (momentShots != nullptr) {
    std::printf("tornado: wrote %zu moment shots to %s\n", momentShots->written().size(), options.shots.c_str());
  }
  if (options.stats) std::printf("%s\n%s\n", frameStats.Summary().c_str(), frameStats.Hitches().c_str());
  if (std::string error; !options.frameTimes.empty() && !frameStats.WriteFrames(options.frameTimes, error)) {
    std::fprintf(stderr, "tornado: %s\n", error.c_str());
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  options.contentDir = app::DefaultContentDir(TORNADO_CONTENT_DIR).string();
  CLI::App cli{"Tornado: steer a tornado along the track and swallow everything on it.", "tornado"};
  cli.add_flag("--headless", options.headless, "Run without window, GL or audio; a frame is exactly 1/60 s");
  // A whole number of 0 or more that fits in 64 bits: a larger one would otherwise be taken
  // and run for ever.
  const CLI::Validator nonNegative(
      [](const std::string& text) {
        int64_t value = 0;
        const char* end = text.data() + text.size();
        const auto [last, error] = std::from_chars(text.data(), end, value);
        const bool ok = !text.empty() && text[0] != '-' && error == std::errc() && last == end;
        return ok ? std::string()
                  : "expected a whole number from 0 to 9223372036854775807, got " + text.substr(0, 40);
      },
      "N >= 0");
  cli.add_option("--frames", options.frames, "Quit after N frames")->check(nonNegative);
  cli.add_option("--seed", options.seed, "Seed of the random source");
  cli.add_option("--data-dir", options.dataDir, "Preference store and service records (created when missing)");
  cli.add_option("--log-file", options.logFile, "Also append the log to FILE");
  cli.add_option("--content", options.contentDir, "The content folder")
      ->check(CLI::ExistingDirectory)
      ->capture_default_str();
  cli.add_flag("--check-content", options.checkContent, "Load every scene, template and asset; report every fault");
  cli.add_option("--input", options.inputScript, "Play the timed pointer and key events of a JSON input script")
      ->check(CLI::ExistingFile);
  cli.add_option("--scene", options.scene, "Start with this scene instead of project.json's first scene");
  cli.add_option("--screenshot", options.screenshot,
                 "Draw --frames N frames (default 1) of 1/60 s and write the last one to FILE as a PNG; "
                 "needs no display (SDL's offscreen driver, unless SDL_VIDEODRIVER is set)")
      ->type_name("FILE");
  cli.add_option("--shots", options.shots,
                 "Write a PNG to DIR (created when missing) at each moment of a run: start panel, first swallow, "
                 "each growth, first hole, wall rising, spit, result shot, success or fail dialog; frames are "
                 "exactly 1/60 s, and no display is needed, with or without --headless")
      ->type_name("DIR");
  cli.add_flag("--stats", options.stats,
               "Print at quit one line of frame work times: median, 99th percentile, worst, frames over 16.7 ms; "
               "then a line of the hitches: frames over 33.3 ms after the first second, the worst few by frame");
  cli.add_option("--frame-times", options.frameTimes,
                 "Write at quit one line per frame to FILE: its start, work time and where that went (events, "
                 "game, submit, collect, wait for the rasteriser, post pass, present, scene), in milliseconds; "
                 "windowed, the renderer then waits for each part apart")
      ->type_name("FILE");
  CLI::Option* listTypes = cli.add_flag(
      "--list-types", options.listTypes,
      "Print every component, asset and enum type content can name, with fields, defaults, events and methods");
  cli.add_option("--format", options.format, "The form of --list-types: markdown or json")
      ->check(CLI::IsMember({"markdown", "json"}))
      ->needs(listTypes)
      ->capture_default_str();
  app::AddRunOptions(cli, options.run);
  app::AddRecordingOptions(cli, options.recording);
  cli.add_flag("--watch", options.watch,
               "Take changes to the content folder while the game runs: the tuning asset at the next frame, "
               "levels and templates at the next load of the scene");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = cli.exit(e);  // prints the help, or the error on standard error
    return code == 0 ? kExitOk : kExitBadArguments;
  }

  try {
    options.contentDir = std::filesystem::absolute(options.contentDir).lexically_normal().string();
    if (!options.logFile.empty() && !engine::log::AddFileSink(options.logFile)) {
      return Fail(kExitBadArguments, "cannot open the log file " + options.logFile);
    }
    if (options.listTypes) return ListTypes(options);
    if (options.checkContent) return CheckContent(options);
    if (!options.screenshot.empty()) {
      if (options.headless) return Fail(kExitBadArguments, "--screenshot draws frames, which --headless does not");
      const std::filesystem::path folder = std::filesystem::absolute(options.screenshot).parent_path();
      if (!std::filesystem::is_directory(folder)) {
        return Fail(kExitBadArguments, "--screenshot: there is no folder " + folder.string());
      }
      if (options.frames < 0) options.frames = 1;
      if (options.frames == 0) return Fail(kExitBadArguments, "--screenshot needs at least one frame (--frames 1 or more)");
    }
    if (!options.shots.empty()) {
      std::error_code ec;
      std::filesystem::create_directories(options.shots, ec);
      if (ec || !std::filesystem::is_directory(options.shots)) {
        return Fail(kExitBadArguments, fmt::format("--shots: cannot make the folder {}{}", options.shots,
                                                   ec ? ": " + ec.message() : std::string()));
      }
    }
    if (!options.run.report.empty()) {
      const std::filesystem::path folder = std::filesystem::absolute(options.run.report).parent_path();
      if (!std::filesystem::is_directory(folder)) return Fail(kExitBadArguments, "--report: there is no folder " + folder.string());
    }
    return Run(options);
  } catch (const std::exception& e) {
    return Fail(kExitFaultyContent, fmt::format("stopped by an unexpected error: {}", e.what()));
  }
}
