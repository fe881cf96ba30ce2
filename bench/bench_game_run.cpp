/*
 * Boots the app's modules on an engine without a renderer, with preferences and data kept in a
 * temporary folder that lasts as long as the object. The constructor wires everything but loads no
 * scene. PickBiggestLevel then loads "Main" to choose a level and store its index, and
 * LoadMainUntilBuilt loads "Main" again and steps frames until a level is active. The memory
 * readings stand apart and use no state of the run.
 */
#include "bench/bench_game_run.h"
#include "bench/biggest_level.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/modules.h"
#include "app/run_options.h"
#include "engine/content/content.h"
#include "engine/content/template.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/prefs/data_directory.h"
#include "engine/prefs/preference_store.h"
#include "game/core/level.h"
#include "game/core/level_manager.h"
#include "game/props/prop.h"

namespace bench_game {

namespace {

// The colon is part of the key, so a field whose name merely starts with `field` does not match.
// The kernel reports kB: "VmRSS: 20480 kB" gives 20.0. An unreadable file or an absent field gives
// 0.
double StatusMB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) {
      std::istringstream in(line.substr(key.size()));
      double kb = 0;
      in >> kb;
      return kb / 1024.0;
    }
  }
  return 0.0;
}

}  // namespace

double ResidentMB() { return StatusMB("VmRSS"); }
double PeakResidentMB() { return StatusMB("VmHWM"); }

GameRun::GameRun(bool bot, uint32_t seed) {
  static int serial = 0;
  // The process id separates concurrent processes, the serial several runs within one process.
  root_ = std::filesystem::temp_directory_path() / ("tornado-bench-game-" + std::to_string(getpid()) + "-" +
                                                     std::to_string(++serial));
  // A process id can be reused, so a folder left under the same name is emptied first.
  std::filesystem::remove_all(root_);
  std::filesystem::create_directories(root_);
  prefs_ = engine::PreferenceStore::Open(engine::PreferenceFile(root_));
  app::RegisterModuleTypes(registry_);
  engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{seed, true});
  const char* other = std::getenv("TORNADO_BENCH_CONTENT");
  // An empty variable counts as unset.
  const std::filesystem::path folder =
      other != nullptr && *other != '\0' ? std::filesystem::path(other) : std::filesystem::path(TORNADO_SOURCE_DIR) / "content";
  auto& content = engine_->AddSystem<engine::Content>(*engine_, registry_, folder);
  // Content faults are logged and do not stop construction.
  for (const auto& fault : content.LoadProject()) engine::log::Error(fault.ToString());
  app::AddModuleSystems(app::AppContext{.engine = *engine_,
                                        .registry = registry_,
                                        .content = content,
                                        .prefs = prefs_.get(),
                                        .dataDirectory = root_,
                                        .headless = true,
                                        .renderer = nullptr,
                                        .configureServices = true});
  if (bot) {
    app::RunOptions options;
    options.bot = true;
    options.runs = 1;
    app::StartRunTools(*engine_, options);
    // Borrowed from the engine; stays null without the bot.
    report_ = engine_->GetSystem<app::RunReport>();
  }
  content.InstallSceneLoader();
}

GameRun::~GameRun() {
  // The modules hold a raw pointer to the preferences, so the engine goes first. Both are reset
  // here because members would otherwise outlive the folder removal below.
  engine_.reset();
  prefs_.reset();
  std::error_code ignored;
  // The error_code overload reports failure without throwing out of the destructor.
  std::filesystem::remove_all(root_, ignored);
}

bool GameRun::PickBiggestLevel(std::string& error) {
  if (!engine_->LoadScene("Main")) {
    error = "the scene \"Main\" did not load";
    return false;
  }
  auto* manager = engine_->FindObjectOfType<game::LevelManager>();
  if (manager == nullptr || manager->levels.empty()) {
    error = "\"Main\" has no LevelManager with levels";
    return false;
  }
  const BiggestLevel best = FindBiggestLevel(*manager);
  if (best.index < 0) {
    error = "no level of \"Main\" has props";
    return false;
  }
  levelProps_ = best.props;
  levelName_ = best.name;
  manager->SetCurrentLevelIndex(best.index);
  return true;
}

bool GameRun::LoadMainUntilBuilt(int maxFrames) {
  if (!engine_->LoadScene("Main")) return false;
  for (int i = 0; i < maxFrames; ++i) {
    engine_->RunFrame(engine::Time::kHeadlessFrame);
    // Looked up afresh after each frame, so at least one frame has run on success; a `maxFrames`
    // of 0 gives false even when the scene loads.
    auto* manager = engine_->FindObjectOfType<game::LevelManager>();
    if (manager != nullptr && manager->ActiveLevel() != nullptr) return true;
  }
  return false;
}

}  // namespace bench_game
