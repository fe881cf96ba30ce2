/*
 * Follows the game from run to run and keeps a JSON report of them. A run is the time one
 * GameManager stays the current instance: OnInput compares that instance with the watched one,
 * ends the old run and begins the next, OnEndOfFrame samples the open run, and OnShutdown ends one
 * still open. Level events reach the shared Current through listeners; End copies its record to
 * runs_ and has the file rewritten.
 */
#include "app/run_report.h"

#include <cmath>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/content/template.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"
#include "engine/physics/physics_world.h"
#include "game/core/block.h"
#include "game/core/block_state.h"
#include "game/core/currency.h"
#include "game/core/game_manager.h"
#include "game/core/level.h"
#include "game/core/level_manager.h"
#include "game/props/hole.h"

namespace app {

// The run being watched. Shared with the level manager's listeners, which may outlive it.
struct RunReport::Current {
  engine::Ref<game::GameManager> manager;
  RunRecord record;
  int64_t firstFrame = 0;
  double startTime = 0.0;
  // Set by the block listener or by Sample, whichever sees the END state first.
  bool reachedEnd = false;
  bool finished = false;
  bool levelSeen = false;
  bool open = true;  // false once the run has ended: late reports are not counted
};

RunReport::RunReport(engine::Engine& engine, std::filesystem::path file, int64_t runLimit)
    : engine_(engine), file_(std::move(file)), runLimit_(runLimit) {}

RunReport::~RunReport() = default;

void RunReport::OnInput() {
  // A new frame: the previous run's scene may have been replaced at the end of the last one.
  game::GameManager* manager = game::GameManager::instance.Get();
  // If both are null they compare equal, and the run stays open until another manager appears or
  // the engine shuts down.
  if (current_ && current_->manager.Get() != manager) {
    // reachedEnd is asked first, so a run that also finished is still a success; one that did
    // neither is a quit.
    End(current_->reachedEnd ? "success" : current_->finished ? "fail" : "quit");
    if (runLimit_ >= 0 && static_cast<int64_t>(runs_.size()) >= runLimit_) {
      // Keeps a new run from beginning after the quit request, so OnShutdown finds none to add:
      // --runs 2 never reports a third.
      stopped_ = true;
      engine_.RequestQuit();
    }
  }
  if (!current_ && !stopped_ && manager != nullptr) Begin(*manager);
}

void RunReport::OnEndOfFrame() {
  if (current_) Sample();
}

void RunReport::OnShutdown() {
  if (current_) End("quit");
}

void RunReport::Begin(game::GameManager& manager) {
  auto current = std::make_shared<Current>();
  current->manager = engine::Ref<game::GameManager>(manager);
  current->firstFrame = engine_.time().FrameCount();
  current->startTime = engine_.time().GameTime();
  current->record.moneyBefore = game::Currency::Money(engine_);
  if (game::LevelManager* levels = manager.levelManager.Get()) {
    current->record.levelIndex = levels->currentLevelIndex();
    levelCount_ = static_cast<int32_t>(levels->levels.size());
    // The listeners are not removed here, so they hold the run weakly: once current_ is reset the
    // lock fails and a late event does nothing.
    std::weak_ptr<Current> weak = current;
    levels->onConsumedObject.Add([weak](game::Prop&) {
      if (auto run = weak.lock(); run && run->open) ++run->record.propsConsumed;
    });
    levels->onCollectObject.Add([weak](game::CollectableObject& object) {
      auto run = weak.lock();
      if (run && run->open && dynamic_cast<game::Hole*>(&object) != nullptr) ++run->record.holesHit;
    });
    levels->onBlockEnter.Add([weak](game::Block& block) {
      if (auto run = weak.lock(); run && run->open && block.state == game::BlockState::END) run->reachedEnd = true;
    });
  }
  current_ = std::move(current);
  if (runs_.empty()) Write();  // the file exists from the first run on
}

// Overwrites the record's values each frame, so that they are those of the last sampled frame when
// End comes: by then the manager may be gone.
void RunReport::Sample() {
  Current& run = *current_;
  game::GameManager* manager = run.manager.Get();
  if (manager == nullptr) return;
  RunRecord& record = run.record;
  // The first frame counts as 1: a run begun at frame 100 and sampled at 159 has 60.
  record.frames = engine_.time().FrameCount() - run.firstFrame + 1;
  record.seconds = engine_.time().GameTime() - run.startTime;
  record.stars = manager->Stars();
  run.finished = manager->finished();
  if (manager->currentState == game::BlockState::END) run.reachedEnd = true;
  // Counting walks every body: only once the run is over, when its last frame may come.
  if (run.finished || run.reachedEnd) {
    if (auto* physics = engine_.GetSystem<engine::PhysicsWorld>()) record.awakeBodies = physics->Stats().awakeBodies;
  }
  const int32_t stage = manager->SizeStage();
  // Adds an entry only when the stage changes: stage 0 up to the run's frame 89 and stage 1 from
  // 90 give {0, 1} and {1, 90}.
  if (record.stages.empty() || record.stages.back().stage != stage) record.stages.push_back({stage, record.frames});
  // Taken once, in the first sample with an active level, so props consumed later do not lower
  // propsInLevel.
  if (!run.levelSeen) {
    game::LevelManager* levels = manager->levelManager.Get();
    if (game::Level* level = levels != nullptr ? levels->ActiveLevel() : nullptr) {
      run.levelSeen = true;
      record.propsInLevel = level->PropCount();
      const auto& chosen = levels->currentLevel();
      record.level = chosen ? chosen->Name() : level->object().Name();
    }
  }
}

// The record is copied before the reset, which may destroy the Current it lives in. Money is read
// here, so it includes what changed after the last sample.
void RunReport::End(const char* outcome) {
  current_->open = false;
  RunRecord record = current_->record;
  record.outcome = outcome;
  record.moneyAfter = game::Currency::Money(engine_);
  current_.reset();
  runs_.push_back(std::move(record));
  Write();
}

// ordered_json keeps the keys in the order given here. Seconds are rounded to thousandths:
// 12.34567 becomes 12.346.
std::string RunReport::ToJson() const {
  nlohmann::ordered_json runs = nlohmann::ordered_json::array();
  for (const RunRecord& r : runs_) {
    nlohmann::ordered_json stages = nlohmann::ordered_json::array();
    for (const auto& s : r.stages) stages.push_back({{"stage", s.stage}, {"frame", s.frame}});
    runs.push_back({{"levelIndex", r.levelIndex},
                    {"level", r.level},
                    {"outcome", r.outcome},
                    {"frames", r.frames},
                    {"seconds", std::round(r.seconds * 1000.0) / 1000.0},
                    {"stages", stages},
                    {"propsInLevel", r.propsInLevel},
                    {"propsConsumed", r.propsConsumed},
                    {"holesHit", r.holesHit},
                    {"stars", r.stars},
                    {"moneyBefore", r.moneyBefore},
                    {"moneyAfter", r.moneyAfter},
                    {"awakeBodies", r.awakeBodies}});
  }
  nlohmann::ordered_json report = {{"levelCount", levelCount_}, {"runs", runs}};
  return report.dump(2) + "\n";
}

void RunReport::Write() {
  if (file_.empty()) return;
  // Written beside the report and renamed over it: a reader (or a crash) never meets half a file.
  std::filesystem::path temporary = file_;
  temporary += ".tmp";
  std::error_code ec;
  {
    // The inner block closes the stream before the rename, and the flush brings a write error out
    // while it can still be checked.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << ToJson();
    out.flush();
    if (!out) ec = std::make_error_code(std::errc::io_error);
  }
  // Skipped after a failed write, so the previous report stays in place.
  if (!ec) std::filesystem::rename(temporary, file_, ec);
  // Warns only once, though each later Write tries again.
  if (ec && !writeFailed_) {
    writeFailed_ = true;
    engine::log::Warning(engine::Format("[REPORT] Cannot write the run report {0}: {1}", file_.string(), ec.message()));
  }
}

}  // namespace app
