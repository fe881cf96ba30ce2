#pragma once
// The shipped game as the benchmarks of bench_game.cpp drive it: the app's modules on the
// source tree's content (or the folder named by TORNADO_BENCH_CONTENT), headless (no renderer, silent audio), a fresh data directory, the
// steering bot at the controls, frames of exactly 1/60 s. The level played is the biggest of
// the LevelManager's list by prop count, whatever the list holds.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/run_report.h"
#include "engine/content/type_registry.h"

namespace engine {
class Content;
class Engine;
class PreferenceStore;
}  // namespace engine

namespace bench_game {

// Resident and peak resident size of this process, in MB (/proc/self/status).
double ResidentMB();
double PeakResidentMB();

class GameRun {
 public:
  // `bot`: the steering bot plays and a run report counts the runs (one run, then quit).
  explicit GameRun(bool bot = true, uint32_t seed = 1);
  ~GameRun();
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  engine::Engine& engine() { return *engine_; }
  // Finds the biggest level (loading "Main" once) and stores its index, so that every load of
  // "Main" builds it. False, with `error` set, when the content has no level.
  bool PickBiggestLevel(std::string& error);
  const std::string& LevelName() const { return levelName_; }
  int LevelProps() const { return levelProps_; }
  // Loads "Main" and runs frames until its level is built; false when it never is.
  bool LoadMainUntilBuilt(int maxFrames = 10);
  // The report's runs so far (bot runs only).
  const app::RunReport* Report() const { return report_; }

 private:
  std::filesystem::path root_;
  std::unique_ptr<engine::PreferenceStore> prefs_;
  engine::TypeRegistry registry_;
  std::unique_ptr<engine::Engine> engine_;
  app::RunReport* report_ = nullptr;
  std::string levelName_;
  int levelProps_ = 0;
};

}  // namespace bench_game
