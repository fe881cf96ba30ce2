// The dose of feedback in the shipped game scene, through frames of 1/60 s: the swallow's pop,
// rising pitch and rate-limited haptic tick; the camera's shake, which only a growth or a hole
// starts and reduced motion stops; and a hole that reads as a loss.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/camera/camera_brain.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/image.h"
#include "game/core/camera_shake.h"
#include "game/core/game_feedback.h"
#include "game/core/game_manager.h"
#include "game/core/level_manager.h"
#include "game/core/motion_setting.h"
#include "game/props/hole.h"
#include "game/props/prop.h"
#include "game/props/tornado_look.h"
#include "platform/common/call_recorder.h"
#include "platform/haptics/haptics_stand_in.h"
#include "tests/support/test_context.h"

namespace game {
namespace {

class FeelTest : public ::testing::Test {
 protected:
  FeelTest() {
    app.CopyShippedContent();
    app.Start();
    app.store().SetInt("tavo-prepopup-accepted", 1);  // no consent popup in the way
    Load();
  }
  void Load() {
    ASSERT_TRUE(app.LoadScene("Main"));
    app.Frames(2);
    platform::haptics::Recorder().Clear();
  }

  GameManager& manager() { return *GameManager::instance; }
  // A prop consumed, as the level manager reports it.
  void Swallow() {
    Prop* prop = app.engine().FindObjectOfType<Prop>();
    ASSERT_NE(prop, nullptr);
    manager().levelManager->handleConsumedObject(*prop);
  }
  void HitHole() {
    auto& hole = app.engine().CreateObject("Test Hole").AddComponent<Hole>();
    manager().levelManager->handleCollectObject(hole);
  }
  // The pitch of the newest sound on the sound player's source.
  float NewestPitch() {
    const auto voices = app.Get<engine::AudioSource>("Sound").OneShotVoices();
    return voices.empty() ? 0.0f : app.engine().GetSystem<engine::AudioDevice>()->Pitch(voices.back());
  }
  std::vector<platform::Json> Pulses() { return platform::haptics::Recorder().CallsNamed("Pulse"); }
  TornadoLook& look() { return app.Get<TornadoLook>("Tornado/Look"); }
  engine::CameraBrain& brain() { return app.Get<engine::CameraBrain>("Main Camera"); }
  // The largest shake offset over `frames` frames, checking each frame that the camera sits
  // at the brain's shot plus the offset.
  float MaxShake(int frames) {
    float most = 0.0f;
    for (int i = 0; i < frames; ++i) {
      app.Frames(1);
      const glm::vec3 expected = brain().Output().position + brain().ShakeOffset();
      EXPECT_LT(glm::length(app.Object("Main Camera").transform().Position() - expected), 1e-4f);
      most = std::max(most, glm::length(brain().ShakeOffset()));
    }
    return most;
  }

  tests::TestContext app;
};

TEST_F(FeelTest, ASwallowPopsTheFunnelWithinAFrameAndSettlesBack) {
  const glm::vec3 rest = app.Object("Tornado/Look").transform().LocalScale();
  Swallow();
  app.Frames(1);  // answered in the next drawn frame (17 ms)
  EXPECT_GT(look().ScaleFactor().x, 1.02f);
  EXPECT_GT(app.Object("Tornado/Look").transform().LocalScale().x, rest.x);
  // Pops that overlap ride on the same rest scale: no drift.
  for (int i = 0; i < 5; ++i) {
    Swallow();
    app.Frames(3);
  }
  app.Frames(30);
  EXPECT_EQ(app.Object("Tornado/Look").transform().LocalScale(), rest);
}

TEST_F(FeelTest, TheFunnelsLayersTurnEachAtItsOwnSpeedAndHoldStillWhilePaused) {
  // The turn of a layer about up, in degrees, from its local rotation (the sway leans it a few
  // degrees, which moves its side axis a little off the ground plane).
  auto yaw = [&](const char* layer) {
    const glm::vec3 side = app.Object(layer).transform().LocalRotation() * glm::vec3(1.0f, 0.0f, 0.0f);
    return glm::degrees(std::atan2(-side.z, side.x));
  };
  auto turned = [](float from, float to) { return std::fmod(to - from + 720.0f, 360.0f); };
  const char* layers[] = {"Tornado/Look/Dust", "Tornado/Look/Core", "Tornado/Look/Shell"};
  std::vector<float> before;
  for (const char* layer : layers) before.push_back(yaw(layer));
  app.Frames(12);  // a fifth of a second
  const auto& speeds = look().spinSpeeds;
  const size_t index[] = {0, 2, 3};  // the layers' places in the look's list
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(layers[i]);
    EXPECT_NEAR(turned(before[i], yaw(layers[i])), std::fmod(speeds[index[i]] * 0.2f, 360.0f), 3.0f);
  }
  EXPECT_NE(speeds[2], speeds[3]);

  app.engine().time().SetTimeScale(0.0f);
  const float held = yaw("Tornado/Look/Shell");
  app.Frames(10);
  EXPECT_FLOAT_EQ(yaw("Tornado/Look/Shell"), held);
}

TEST_F(FeelTest, HapticTicksComeAtMostEveryTenthOfASecondUnlessStronger) {
  auto& feedback = app.Get<GameFeedback>("Sound");
  std::vector<int> frames;
  for (int frame = 0; frame < 30; ++frame) {
    const size_t before = Pulses().size();
    feedback.Pulse(0.35f);
    if (Pulses().size() > before) frames.push_back(frame);
    app.Frames(1);
  }
  EXPECT_EQ(frames, (std::vector<int>{0, 6, 12, 18, 24}));

  // A stronger pulse goes through at once; a tick right after it does not.
  app.Frames(1);
  feedback.Pulse(0.35f);
  app.Frames(1);
  feedback.Pulse(1.0f);
  feedback.Pulse(0.35f);
  const auto pulses = Pulses();
  ASSERT_EQ(pulses.size(), 7u);
  EXPECT_EQ(pulses.back()["strength"], 1.0);
}

TEST_F(FeelTest, TheSwallowSoundRisesThroughAQuickStreakAndStartsOverAfterAPause) {
  std::vector<float> pitches;
  for (int i = 0; i < 14; ++i) {
    Swallow();
    pitches.push_back(NewestPitch());
    app.Frames(6);
  }
  EXPECT_FLOAT_EQ(pitches[0], 1.0f);
  EXPECT_FLOAT_EQ(pitches[1], 1.05f);
  EXPECT_FLOAT_EQ(pitches[4], 1.2f);
  EXPECT_FLOAT_EQ(pitches[13], 1.5f);  // capped
  EXPECT_TRUE(std::is_sorted(pitches.begin(), pitches.end()));

  app.Frames(40);  // a pause longer than the streak's half second
  Swallow();
  EXPECT_FLOAT_EQ(NewestPitch(), 1.0f);
  EXPECT_FLOAT_EQ(app.Get<GameFeedback>("Sound").StreakPitch(), 1.0f);
}

TEST_F(FeelTest, OnlyAGrowthOrAHoleShakesTheCameraAndReducedMotionNever) {
  struct Case {
    const char* moment;
    bool reduceMotion;
    bool shakes;
  };
  for (const Case& c : {Case{"swallow", false, false}, Case{"grow", false, true}, Case{"hole", false, true},
                        Case{"grow", true, false}, Case{"hole", true, false}}) {
    SCOPED_TRACE(std::string(c.moment) + (c.reduceMotion ? " with reduced motion" : ""));
    MotionSetting::SetReduceMotion(app.engine(), c.reduceMotion);
    Load();
    EXPECT_EQ(MaxShake(10), 0.0f);  // at rest
    const std::string moment = c.moment;
    if (moment == "swallow") Swallow();
    if (moment == "grow") manager().SetSizeStage(1);
    if (moment == "hole") HitHole();
    const float most = MaxShake(30);
    if (c.shakes) {
      EXPECT_GT(most, 0.05f);
    } else {
      EXPECT_EQ(most, 0.0f);
    }
    // Short: over within half a second, the camera back on its shot.
    EXPECT_FALSE(app.Get<CameraShake>("Main Camera").Shaking());
    EXPECT_EQ(brain().ShakeOffset(), glm::vec3(0.0f));
  }
}

TEST_F(FeelTest, AHoleReadsAsALossInSoundPulseSqueezeFlashAndShrink) {
  manager().SetSizeStage(2);
  app.Frames(100);  // the growth tween and its shake are over
  platform::haptics::Recorder().Clear();
  const float grown = app.Object("Tornado").transform().LocalScale().x;

  HitHole();
  EXPECT_EQ(manager().SizeStage(), 1);
  ASSERT_FALSE(Pulses().empty());
  EXPECT_EQ(Pulses().back()["strength"], 1.0);
  EXPECT_GE(app.Get<engine::AudioSource>("Sound").PlayingCount(), 1);
  app.Frames(6);
  EXPECT_LT(look().ScaleFactor().x, 0.9f);
  EXPECT_GT(app.Get<engine::ui::Image>("Canvas/LossFlash").color().a, 0.1f);

  app.Frames(90);
  EXPECT_EQ(look().ScaleFactor(), glm::vec3(1.0f));
  EXPECT_EQ(app.Get<engine::ui::Image>("Canvas/LossFlash").color().a, 0.0f);
  EXPECT_LT(app.Object("Tornado").transform().LocalScale().x, grown);
}

}  // namespace
}  // namespace game
