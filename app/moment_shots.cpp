/*
 * Watches the running game and turns what it shows into named screenshots. OnInput ties one Run to
 * the current game manager, and Begin hooks listeners that only set flags on that Run, while a log
 * sink sets flags of its own. At the end of each frame Watch consumes those flags, polls dialogs,
 * stage and camera, and passes each moment to Schedule, which dates it by frame. Moments whose
 * frame has come then go to Write.
 */
#include "app/moment_shots.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <set>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "engine/camera/camera_system.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/core/level_manager.h"
#include "game/props/end_block.h"
#include "game/props/hole.h"
#include "game/ui/fail_dialog.h"
#include "game/ui/level_start_dialog.h"
#include "game/ui/success_dialog.h"

namespace app {

namespace {

// The result camera's object in the game scene.
constexpr std::string_view kResultCamera = "Result";
// The start of the end block's line as the props start flying.
constexpr std::string_view kSpittingCue = "Spitting ";

// The first active component T on a screen canvas of a loaded scene.
template <typename T>
T* FindOnCanvas(const engine::Engine& engine) {
  for (const engine::Scene* scene : engine.LoadedScenes()) {
    for (const auto& root : scene->Roots()) {
      // Only roots that carry a Canvas themselves are searched; a canvas nested under another root
      // is passed over.
      if (!root->ActiveInHierarchy() || root->GetComponent<engine::ui::Canvas>() == nullptr) continue;
      if (T* found = root->GetComponentInChildren<T>()) return found;
    }
  }
  return nullptr;
}

// Counts the frames a dialog's panel has been at full size; true once it has been for a while.
bool Settled(const engine::Transform* panel, int& frames) {
  const bool full = panel != nullptr && std::abs(panel->LocalScale().x - 1.0f) < 1e-3f;
  // One frame off full size restarts the count, so a pop-in that overshoots and crosses scale 1 in
  // passing does not count as settled. Since each call advances the count, call it once per frame
  // for each panel.
  frames = full ? frames + 1 : 0;
  return frames >= MomentShots::kSettledFrames;
}

}  // namespace

// The end block's log lines, heard from the log (on whichever thread logged).
class MomentShots::LogCues : public engine::LogSink {
 public:
  // Atomic because Write may run on a logging thread while Watch reads and clears them on the
  // frame's.
  std::atomic<bool> wallCreated{false};
  std::atomic<bool> spitting{false};
  void Write(const engine::LogRecord& record) override {
    if (record.text == game::EndBlock::kWallCreatedLog) wallCreated = true;
    if (record.text.starts_with(kSpittingCue)) spitting = true;
  }
};

// The run being watched; shared with the level manager's listeners, which may outlive it.
struct MomentShots::Run {
  engine::Ref<game::GameManager> manager;
  // Names stay here after their shot is written; this is what keeps a moment from being shot
  // twice.
  std::set<std::string> shot;  // moments already shot or scheduled in this run
  std::vector<std::pair<int64_t, std::string>> due;  // frame, moment
  int32_t stage = 0;
  int64_t startSeen = -1;  // the frame the start dialog was first seen
  int startSettled = 0;
  int successSettled = 0;
  int failSettled = 0;
  bool swallowed = false;
  bool holeHit = false;
  bool open = true;
};

MomentShots::MomentShots(engine::Engine& engine, engine::render::Renderer& renderer, std::filesystem::path folder)
    : engine_(engine), renderer_(renderer), folder_(std::move(folder)), cues_(std::make_shared<LogCues>()) {
  engine::log::AddSink(cues_);
}

MomentShots::~MomentShots() { engine::log::RemoveSink(cues_); }

// A change of game manager ends the run, and shots still waiting in it are dropped. The new run
// begins in the same call, so its listeners are in place before the rest of the frame.
void MomentShots::OnInput() {
  game::GameManager* manager = game::GameManager::instance.Get();
  if (run_ && run_->manager.Get() != manager) {
    run_->open = false;
    run_.reset();
  }
  if (!run_ && manager != nullptr) Begin();
}

void MomentShots::OnEndOfFrame() {
  if (!run_) return;
  Run& run = *run_;
  // Watch goes first so that a moment scheduled with no delay is written from this very frame.
  Watch(run);
  const int64_t frame = engine_.time().FrameCount();
  // The list is in order of scheduling, not of due frame, so all of it is scanned: a spit cued at
  // frame 100 is due at 190, a growth cued at 110 already at 155.
  for (auto it = run.due.begin(); it != run.due.end();) {
    if (it->first > frame) {
      ++it;
      continue;
    }
    Write(it->second);
    it = run.due.erase(it);
  }
}

void MomentShots::OnShutdown() {
  if (run_) run_->open = false;
  run_.reset();
  engine::log::RemoveSink(cues_);
}

void MomentShots::Begin() {
  auto run = std::make_shared<Run>();
  game::GameManager& manager = *game::GameManager::instance;
  run->manager = engine::Ref<game::GameManager>(manager);
  // The sink outlives single runs, so cues left from the previous one are cleared here.
  cues_->wallCreated = false;
  cues_->spitting = false;
  if (game::LevelManager* levels = manager.levelManager.Get()) {
    // The listeners hold the run weakly: they do not keep it alive, and do nothing once it is gone
    // or closed.
    std::weak_ptr<Run> weak = run;
    levels->onConsumedObject.Add([weak](game::Prop&) {
      if (auto r = weak.lock(); r && r->open) r->swallowed = true;
    });
    levels->onCollectObject.Add([weak](game::CollectableObject& object) {
      auto r = weak.lock();
      if (r && r->open && dynamic_cast<game::Hole*>(&object) != nullptr) r->holeHit = true;
    });
  }
  run_ = std::move(run);
}

void MomentShots::Watch(Run& run) {
  game::GameManager* manager = run.manager.Get();
  // Without a manager nothing new is scheduled, but OnEndOfFrame still writes the shots already
  // due.
  if (manager == nullptr) return;
  const int64_t frame = engine_.time().FrameCount();

  if (!run.shot.contains("start-panel")) {
    if (auto* dialog = FindOnCanvas<game::LevelStartDialog>(engine_)) {
      if (run.startSeen < 0) run.startSeen = frame;
      const bool settled = Settled(dialog->transform().Find("Panel"), run.startSettled);
      // A panel that never settles is still shot: first seen at frame 10, it is scheduled at frame
      // 50 at the latest.
      if (settled || frame - run.startSeen >= kStartPanelLatest) Schedule(run, "start-panel", 0);
    }
  }
  if (std::exchange(run.swallowed, false)) Schedule(run, "first-swallow", 0);
  if (std::exchange(run.holeHit, false)) Schedule(run, "first-hole", 0);
  if (const int32_t stage = manager->SizeStage(); stage != run.stage) {
    // Only the stage reached is shot, so a jump from 1 to 3 gives growth-3 alone. A drop just
    // moves the baseline, and climbing back to a stage already shot adds nothing.
    if (stage > run.stage) Schedule(run, fmt::format("growth-{}", stage), kGrowthDelay);
    run.stage = stage;
  }
  if (cues_->wallCreated.exchange(false)) Schedule(run, "wall-rising", kWallDelay);
  if (cues_->spitting.exchange(false)) Schedule(run, "spit", kSpitDelay);
  if (const auto* cameras = engine_.GetSystem<engine::CameraSystem>()) {
    const engine::VirtualCamera* live = cameras->Live();
    // This holds on every frame the camera is live, but Schedule keeps the first: live from frame
    // 1335, the shot is due at 1410.
    if (live != nullptr && live->object().Name() == kResultCamera) Schedule(run, "result-shot", kResultDelay);
  }
  if (!run.shot.contains("success-dialog")) {
    auto* success = FindOnCanvas<game::SuccessDialog>(engine_);
    // A dialog without this part gives a null panel, which Settled counts as not at full size.
    const engine::Transform* panel = success != nullptr && success->insideBgr ? &success->insideBgr->transform() : nullptr;
    if (success != nullptr && Settled(panel, run.successSettled)) Schedule(run, "success-dialog", 0);
  }
  if (!run.shot.contains("fail-dialog")) {
    auto* fail = FindOnCanvas<game::FailDialog>(engine_);
    const engine::Transform* panel = fail != nullptr && fail->insideBgr ? &fail->insideBgr->transform() : nullptr;
    if (fail != nullptr && Settled(panel, run.failSettled)) Schedule(run, "fail-dialog", 0);
  }
}

void MomentShots::Schedule(Run& run, const std::string& moment, int delay) {
  // The name is taken when scheduled, not when written, so a shot that fails is not tried again.
  if (!run.shot.insert(moment).second) return;
  run.due.emplace_back(engine_.time().FrameCount() + delay, moment);
}

void MomentShots::Write(const std::string& moment) {
  // The number is the frame being written, after any delay, not the frame of the cue. Zero padding
  // keeps the files in frame order when sorted by name.
  const std::filesystem::path file = folder_ / fmt::format("{:06d}-{}.png", engine_.time().FrameCount(), moment);
  if (auto status = renderer_.SaveScreenshot(file.string()); !status) {
    if (!writeFailed_) std::fprintf(stderr, "tornado: cannot write the moment shot: %s\n", status.Message().c_str());
    writeFailed_ = true;
    return;
  }
  written_.push_back(file);
}

}  // namespace app
