#pragma once
// Recording a run and playing one back (the file's form: recording_file.h).
//
//   Recorder: opened on a file with the run's header, attached to the engine's input system;
//   it writes a line for every frame that has events, pause notifications, a new screen size
//   or a frame length other than the header's, and the end line when the run finishes. What
//   the frame loop does outside the input system it is told: NotePause before a frame.
//
//   ReplayPlayer: holds a loaded recording; attached to an engine it adds the input source
//   that hands each frame its recorded events. Before each frame the loop calls BeginFrame,
//   which makes the recorded pause notifications, sets the recorded screen size and returns
//   the frame's length. A replay runs EndFrame() frames (the frame count at which the
//   recorded run quit) and then quits, or earlier if the game asks to.
//
// A replay reproduces the run when the engine starts as the recorded one did: the same seed,
// content, first scene and preference store.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

#include "app/recording_file.h"

namespace engine {
class Engine;
class Time;
}  // namespace engine

namespace app {

class FrameStats;

class Recorder {
 public:
  // Null, with `error` saying why, when the file cannot be written.
  static std::unique_ptr<Recorder> Open(const std::filesystem::path& file, const RecordingHeader& header,
                                        std::string& error);
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Writes the header line, naming the scene the run starts with, and watches the engine's
  // input system from the next frame on.
  void Attach(engine::Engine& engine, const std::string& firstScene);
  // The app told the engine it went to the background (true) or came back, before the next frame.
  void NotePause(bool paused);
  // Writes the end line with the frame count the run quit at. Nothing is written after it.
  void Finish(std::int64_t frames);
  const std::filesystem::path& File() const { return file_; }

 private:
  Recorder(std::filesystem::path file, std::ofstream out, const RecordingHeader& header);
  void OnFrame(const engine::Time& time, std::vector<engine::render::PlatformEvent> events);

  std::filesystem::path file_;
  std::ofstream out_;
  RecordingHeader header_;
  engine::Engine* engine_ = nullptr;
  glm::ivec2 screen_;
  std::vector<bool> pauses_;
  bool finished_ = false;
};

class ReplayPlayer {
 public:
  explicit ReplayPlayer(Recording recording);
  ~ReplayPlayer();
  ReplayPlayer(const ReplayPlayer&) = delete;
  ReplayPlayer& operator=(const ReplayPlayer&) = delete;

  const Recording& recording() const { return recording_; }
  std::int64_t EndFrame() const { return recording_.end; }

  // Adds the input source of the recorded events to the engine's input system.
  void Attach(engine::Engine& engine);
  // Before the engine's next frame: its recorded pause notifications and screen size (the size
  // goes to the UI, and to the render system unless `keepDrawSize`, for a window that draws at
  // its own size); returns the frame's length in seconds.
  double BeginFrame(engine::Engine& engine, bool keepDrawSize = false);

 private:
  const RecordedFrame* FrameAt(std::int64_t frame);

  Recording recording_;
  size_t next_ = 0;  // the first recorded frame not yet begun
};

// The headless loop of a replay: frames until the recorded end, `frames` (when not negative),
// the game's quit or `stop`; then the quit notification. `stats` (may be null) is told each
// frame's work time.
void RunHeadlessReplay(engine::Engine& engine, ReplayPlayer& player, std::int64_t frames,
                       const std::atomic<bool>& stop, FrameStats* stats = nullptr);

}  // namespace app
