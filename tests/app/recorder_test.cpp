// The recorder and the replay player in process, on the shared test context: what a frame loop
// tells them comes back, frame for frame, through the file's lines.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/recording.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/input/synthetic_events.h"
#include "engine/ui/ui_system.h"
#include "tests/support/test_context.h"

namespace {

using engine::render::PlatformEvent;
using engine::render::PlatformEventType;

// Notes, per frame, what the engine and the input showed it.
class Witness : public engine::Component {
 public:
  // One line per callback, in call order. The live run's list and the replay's are compared whole,
  // so a missing, extra or reordered callback fails the test as surely as a wrong value. Numbers
  // with a fraction go through std::to_string, which keeps six decimals.
  std::vector<std::string> seen;
  void Update() override {
    const auto& time = engine().time();
    auto* input = engine().GetSystem<engine::Input>();
    std::string line = "frame " + std::to_string(time.FrameCount()) + " dt " + std::to_string(time.RealDeltaTime());
    if (input->GetKeyDown(engine::Key::Left)) line += " left down";
    if (input->touchCount() > 0) {
      // Index 0 is the first current touch, not the finger's id; the id is written beside the
      // position so that the replay has to bring back both.
      const auto touch = input->GetTouch(0);
      line += " touch " + std::to_string(touch.fingerId) + " at " + std::to_string(touch.position.x) + "," +
              std::to_string(touch.position.y);
    }
    const auto screen = engine::ui::UiSystem::Find(engine())->ScreenSize();
    line += " screen " + std::to_string(screen.x) + "x" + std::to_string(screen.y);
    seen.push_back(line);
  }
  void OnApplicationPause(bool paused) override {
    // The frame count fixes where between frames the call fell: in the run below both notes say
    // "after 2".
    seen.push_back(std::string(paused ? "pause" : "resume") + " after " + std::to_string(engine().time().FrameCount()));
  }
  void OnApplicationQuit() override { seen.push_back("quit"); }
};

PlatformEvent WindowEvent(PlatformEventType type) {
  PlatformEvent event;
  event.type = type;
  return event;
}

std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Recorder, WhatAWindowedLoopToldItReplaysFrameForFrame) {
  const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / ("recorder-test-" + std::to_string(getpid()) + ".jsonl");
  // Filled inside the block, because the witness goes away with its engine at the closing brace.
  std::vector<std::string> live;
  {
    tests::TestContext app;
    app.Start({.seed = 42});
    auto& witness = app.engine().CreateObject("Witness").AddComponent<Witness>();
    std::string error;
    app::RecordingHeader header;
    header.seed = 42;
    header.content = "fnv1a64:test";
    auto recorder = app::Recorder::Open(file, header, error);
    ASSERT_TRUE(recorder) << error;
    recorder->Attach(app.engine(), "Main");

    // What a windowed loop does between frames: real frame lengths, a resize, a focus loss
    // and return with a pause and a resume, a touch that moves by a fraction of a pixel.
    app.engine().RunFrame(1.0 / 60.0);
    // The replay below never sets a size itself, so its "screen" figures match from frame 2 on
    // only if the resize went through the file.
    app.ui().SetScreenSize({1080, 1920});
    app.engine().RunFrame(0.0213);
    app.input().Push(WindowEvent(PlatformEventType::FocusLost));
    app.engine().NotifyPause(true);
    // The engine and the recorder are told separately; without this call the pause would reach the
    // witness but not the recording.
    recorder->NotePause(true);
    app.input().Push(WindowEvent(PlatformEventType::FocusGained));
    app.engine().NotifyPause(false);
    recorder->NotePause(false);
    app.input().Push(engine::synthetic::FingerDown(7, 100.1f, 200.7f));
    app.input().Push(engine::synthetic::KeyDown(engine::Key::Left));
    app.engine().RunFrame(0.75);  // longer than the engine's cap
    app.input().Push(engine::synthetic::FingerMove(7, 101.3f, 199.25f));
    app.engine().RunFrame(1.0 / 60.0);
    app.engine().RunFrame(1.0 / 60.0);
    app.engine().NotifyQuit();
    // Five frames have run by now, and this count comes back as the recording's end.
    recorder->Finish(app.engine().time().FrameCount());
    live = witness.seen;
  }
  const std::string text = Slurp(file);
  // Two frames ran before these calls, so all of them belong to frame 3. Pauses and events sit in
  // separate lists, each in its own order.
  EXPECT_NE(text.find("{\"frame\": 3, \"dt\": 0.75, \"pause\": [true, false], \"events\": [{\"type\": \"FocusLost\"}, "
                      "{\"type\": \"FocusGained\"}, {\"type\": \"FingerDown\", \"x\": 100.1, \"y\": 200.7, "
                      "\"finger\": 7}, {\"type\": \"KeyDown\", \"key\": \"Left\"}]}"),
            std::string::npos)
      << text;

  std::string error;
  std::optional<app::Recording> recording = app::Recording::Parse(text, "recorder-test.jsonl", error);
  ASSERT_TRUE(recording) << error;
  EXPECT_EQ(recording->header.seed, 42u);
  EXPECT_EQ(recording->header.scene, "Main");
  EXPECT_EQ(recording->end, 5);
  app::ReplayPlayer player(std::move(*recording));
  tests::TestContext app;
  // The seed is read through the player, since the recording was moved into it.
  app.Start({.seed = player.recording().header.seed});
  auto& witness = app.engine().CreateObject("Witness").AddComponent<Witness>();
  player.Attach(app.engine());
  const std::atomic<bool> stop{false};
  // Nothing sets the stop flag and the test sends no quit of its own, so the replay has to end
  // after frame 5 and notify the quit itself to match the live list's last line.
  app::RunHeadlessReplay(app.engine(), player, -1, stop);
  EXPECT_EQ(witness.seen, live);
  EXPECT_EQ(app.engine().time().FrameCount(), 5);
}

}  // namespace
