#pragma once
// RunReport: watches the game from outside and writes what each run did, as JSON:
//
//   {"levelCount": 3, "runs": [{"levelIndex": 0, "level": "Level1", "outcome": "success",
//     "frames": 1460, "seconds": 24.333, "stages": [{"stage": 0, "frame": 1}, ...],
//     "propsInLevel": 83, "propsConsumed": 60, "holesHit": 0, "stars": 75,
//     "moneyBefore": 0, "moneyAfter": 75, "awakeBodies": 0}]}
//
// A run is one load of the game scene: it begins with the frame its game manager is first
// seen and ends when that game manager is gone (the next scene has loaded), or when the app
// quits. Its outcome: "success" once the final block was entered, "fail" when the run was
// over without it, "quit" when the app quit (or the scene was replaced) before the run was
// over. levelIndex is the stored level counter at the run's start (the level played is
// levelIndex modulo levelCount); frames count from 1, the run's first frame; seconds are game
// time; stages list the size stage each time it was seen to change, with the run's frame;
// propsConsumed and holesHit count the level manager's reports; stars are the game manager's
// at the run's end; money is the stored money at the start and at the end; awakeBodies is the
// physics world's count of dynamic bodies not asleep in the run's last frame (a settled end
// wall leaves none; a run quit before it was over counts 0).
//
// The file is rewritten whole as each run ends (a temporary file renamed over it), so it is
// always complete, whenever the process stops. With a run limit, the app is asked to quit once
// that many runs have ended and the next scene has loaded; the run just begun is not listed.
// The game knows nothing of this: the report reads the game manager and listens to the level
// manager's events.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/ref.h"

namespace game {
class GameManager;
}

namespace app {

struct RunRecord {
  int32_t levelIndex = 0;
  std::string level;
  std::string outcome;
  int64_t frames = 0;
  double seconds = 0.0;
  struct Stage {
    int32_t stage = 0;
    int64_t frame = 0;
  };
  std::vector<Stage> stages;
  int32_t propsInLevel = 0;
  int32_t propsConsumed = 0;
  int32_t holesHit = 0;
  int32_t stars = 0;
  int32_t moneyBefore = 0;
  int32_t moneyAfter = 0;
  int32_t awakeBodies = 0;
};

class RunReport : public engine::EngineSystem {
 public:
  // `file` empty: nothing is written (the run limit still works). `runLimit` < 0: no limit.
  RunReport(engine::Engine& engine, std::filesystem::path file, int64_t runLimit);
  ~RunReport() override;

  const std::vector<RunRecord>& runs() const { return runs_; }
  // The report as it would be written now.
  std::string ToJson() const;

  void OnInput() override;
  void OnEndOfFrame() override;
  void OnShutdown() override;

 private:
  struct Current;
  void Begin(game::GameManager& manager);
  void Sample();
  void End(const char* outcome);
  void Write();

  engine::Engine& engine_;
  std::filesystem::path file_;
  int64_t runLimit_;
  int32_t levelCount_ = 0;
  bool stopped_ = false;  // the limit was reached: nothing more is recorded
  bool writeFailed_ = false;
  std::vector<RunRecord> runs_;
  std::shared_ptr<Current> current_;
};

}  // namespace app
