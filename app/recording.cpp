/*
 * Records a run as sparse text lines and plays it back frame by frame. The Recorder observes the
 * input system and writes a line only for a frame that departs from the defaults. On replay,
 * BeginFrame applies the recorded pauses and screen size and gives the time step before the frame
 * runs, and ReplayInput supplies that frame's events when input is polled. Both find their frame
 * with a cursor that only moves forward, so recorded frames must be in ascending order.
 */
#include "app/recording.h"

#include <fmt/format.h>

#include <span>

#include "app/frame_stats.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_source.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"

namespace app {

namespace {

using engine::render::PlatformEvent;

glm::ivec2 ScreenSizeOf(const engine::Engine& engine) {
  if (const auto* ui = engine::ui::UiSystem::Find(engine)) return ui->ScreenSize();
  if (const auto* draw = engine::RenderSystem::Find(engine)) return draw->ScreenSize();
  return engine::ui::UiSystem::kDefaultScreenSize;
}

// Hands each frame the events recorded for it.
class ReplayInput final : public engine::InputSource {
 public:
  // Keeps a reference to the player's own list, so the ReplayPlayer must outlive the input source
  // it attaches.
  explicit ReplayInput(const std::vector<RecordedFrame>& frames) : frames_(frames) {}

  void Poll(const engine::Time& time, std::vector<PlatformEvent>& out) override {
    while (next_ < frames_.size() && frames_[next_].frame < time.FrameCount()) ++next_;
    // Moving past the frame here hands its events out once, and makes Finished true as soon as the
    // last recorded frame is delivered.
    if (next_ < frames_.size() && frames_[next_].frame == time.FrameCount()) {
      const auto& events = frames_[next_++].events;
      out.insert(out.end(), events.begin(), events.end());
    }
  }
  bool Finished() const override { return next_ >= frames_.size(); }

 private:
  const std::vector<RecordedFrame>& frames_;
  size_t next_ = 0;
};

}  // namespace

// ---- Recorder ----------------------------------------------------------------------------------

std::unique_ptr<Recorder> Recorder::Open(const std::filesystem::path& file, const RecordingHeader& header,
                                         std::string& error) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = fmt::format("cannot write the recording {}", file.string());
    return nullptr;
  }
  return std::unique_ptr<Recorder>(new Recorder(file, std::move(out), header));
}

// The screen starts at the default size, so the first frame records a size only if it differs from
// that.
Recorder::Recorder(std::filesystem::path file, std::ofstream out, const RecordingHeader& header)
    : file_(std::move(file)),
      out_(std::move(out)),
      header_(header),
      screen_(engine::ui::UiSystem::kDefaultScreenSize) {}

Recorder::~Recorder() = default;

// The header is written here rather than in Open because the first scene is not known until now.
// The observer captures this recorder, which must stay alive while input can still call it.
void Recorder::Attach(engine::Engine& engine, const std::string& firstScene) {
  engine_ = &engine;
  header_.scene = firstScene;
  out_ << HeaderLine(header_) << '\n';
  out_.flush();
  if (auto* input = engine.GetSystem<engine::Input>()) {
    input->SetEventObserver([this](const engine::Time& time, std::span<const PlatformEvent> events) {
      OnFrame(time, std::vector<PlatformEvent>(events.begin(), events.end()));
    });
  }
}

// Held until the next OnFrame, which stores them in order with that frame.
void Recorder::NotePause(bool paused) { pauses_.push_back(paused); }

void Recorder::OnFrame(const engine::Time& time, std::vector<PlatformEvent> events) {
  if (finished_) return;
  RecordedFrame frame;
  frame.frame = time.FrameCount();
  // Left out when it equals the header's step exactly; BeginFrame puts that step back on replay.
  if (time.RealDeltaTime() != header_.frameStep) frame.dt = time.RealDeltaTime();
  if (const glm::ivec2 screen = ScreenSizeOf(*engine_); screen != screen_) {
    screen_ = screen;
    frame.screen = screen;
  }
  // The swap also leaves the pending list empty, so no pause is recorded twice.
  frame.pauses.swap(pauses_);
  frame.events = std::move(events);
  // A quiet frame leaves a gap in the numbering, which replay fills with the header's step and no
  // events.
  if (frame.IsEmpty()) return;
  // Each line goes out whole, so a run that dies leaves every frame it finished.
  out_ << FrameLine(frame) << '\n';
  out_.flush();
}

void Recorder::Finish(std::int64_t frames) {
  if (finished_) return;
  // From here OnFrame writes nothing, so the end line stays the last one, and a second Finish has
  // no effect.
  finished_ = true;
  out_ << EndLine(frames) << '\n';
  out_.flush();
}

// ---- ReplayPlayer ------------------------------------------------------------------------------

ReplayPlayer::ReplayPlayer(Recording recording) : recording_(std::move(recording)) {}

ReplayPlayer::~ReplayPlayer() = default;

void ReplayPlayer::Attach(engine::Engine& engine) {
  if (auto* input = engine.GetSystem<engine::Input>()) {
    input->AddSource(std::make_unique<ReplayInput>(recording_.frames));
  }
}

// A match does not move the cursor, so asking again for the same frame finds it again. A frame
// that has no record, or that the cursor has passed, gives null.
const RecordedFrame* ReplayPlayer::FrameAt(std::int64_t frame) {
  while (next_ < recording_.frames.size() && recording_.frames[next_].frame < frame) ++next_;
  if (next_ < recording_.frames.size() && recording_.frames[next_].frame == frame) return &recording_.frames[next_];
  return nullptr;
}

double ReplayPlayer::BeginFrame(engine::Engine& engine, bool keepDrawSize) {
  // The count is still that of the previous frame: at 41 this prepares frame 42, the number
  // ReplayInput sees once the frame runs.
  const RecordedFrame* frame = FrameAt(engine.time().FrameCount() + 1);
  if (frame == nullptr) return recording_.header.frameStep;
  for (const bool paused : frame->pauses) engine.NotifyPause(paused);
  if (frame->screen) {
    if (auto* ui = engine::ui::UiSystem::Find(engine)) ui->SetScreenSize(*frame->screen);
    // With keepDrawSize the UI still takes the recorded size, so pointer positions meet the same
    // layout, while the drawing size stays as it is.
    if (auto* draw = engine::RenderSystem::Find(engine); draw != nullptr && !keepDrawSize) {
      draw->SetScreenSize(*frame->screen);
    }
  }
  return frame->dt.value_or(recording_.header.frameStep);
}

void RunHeadlessReplay(engine::Engine& engine, ReplayPlayer& player, std::int64_t frames,
                       const std::atomic<bool>& stop, FrameStats* stats) {
  // A negative count plays the whole recording, and a larger one is capped: 500 asked of a
  // recording that ends at 300 stops at 300.
  const std::int64_t last = frames < 0 ? player.EndFrame() : std::min(frames, player.EndFrame());
  while (engine.time().FrameCount() < last) {
    const auto started = FrameStats::Clock::now();
    engine.RunFrame(player.BeginFrame(engine));
    if (stats != nullptr) stats->Add(started);
    // Tested after the frame, so a stop request lets the current frame complete, and the quit
    // notice below is sent however the loop ends.
    if (engine.QuitRequested() || stop) break;
  }
  engine.NotifyQuit();
}

}  // namespace app
