// The settings dialog in the shipped game scene: opened from the settings button without
// starting the run, its switch pictures and flips, what the switches do to sound and haptic
// pulses, and that the settings end with the scene.

#include <string>

#include <glm/vec2.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/error.h"
#include "engine/input/haptics.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/core/game_feedback.h"
#include "game/core/game_manager.h"
#include "game/core/level_manager.h"
#include "game/core/motion_setting.h"
#include "game/core/player.h"
#include "game/props/prop.h"
#include "game/ui/settings_dialog.h"
#include "game/ui/tab_controller.h"
#include "platform/common/call_recorder.h"
#include "platform/haptics/haptics_stand_in.h"
#include "tests/support/test_context.h"

namespace game {
namespace {

// The settings button's centre in screen pixels: 100 canvas units in from the top left corner,
// at half scale (1080 x 1920 reference on a 540 x 960 screen).
constexpr glm::vec2 kSettingsButton{50.0f, 910.0f};
constexpr const char* kDialog = "UICanvas/SettingsDialog";
constexpr const char* kSoundToggle = "UICanvas/SettingsDialog/Safe/Panel/Sound/Toggle";
constexpr const char* kHapticToggle = "UICanvas/SettingsDialog/Safe/Panel/Haptics/Toggle";
constexpr const char* kMotionToggle = "UICanvas/SettingsDialog/Safe/Panel/Motion/Toggle";

class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest() {
    app.CopyShippedContent();
    app.Start();
    app.store().SetInt("tavo-prepopup-accepted", 1);  // no consent popup in the way
    // EXPECT rather than ASSERT, because a fatal gtest assertion returns from its function and so
    // can't be used in a constructor.
    EXPECT_TRUE(app.LoadScene("Main"));
    app.Frames(2);
  }

  // Looked up anew at each call, so a test that loads the scene again or restarts the app gets the
  // manager that is current then.
  GameManager& manager() { return *GameManager::instance; }
  // Presses a screen position rather than a named control, so whatever lies on top there takes the
  // touch. That lets a test press the same spot again while the dialog covers the button.
  void OpenSettings() {
    app.PointerDown(kSettingsButton);
    app.PointerUp(kSettingsButton);
  }
  // Judges a switch by the picture it displays, not by the setting behind it. The dialog must be
  // open, as its own picture list supplies the sprite to compare with.
  bool ShowsOn(const char* toggle) {
    const auto& dialog = app.Get<SettingsDialog>(kDialog);
    return app.Get<engine::ui::Image>(toggle).sprite() == dialog.toggleImages.at(SettingsDialog::kOnPicture);
  }
  // Filters the recorded haptic calls down to pulses, in a list made at the time of the call. The
  // recorder is reached through a global function rather than through `app`, so tests that count
  // pulses clear it first.
  std::vector<platform::Json> Pulses() { return platform::haptics::Recorder().CallsNamed("Pulse"); }

  tests::TestContext app;
};

TEST_F(SettingsTest, TheButtonOpensThePausedDialogAndItsPressNeverStartsTheRun) {
  // One setting is turned off before opening, so the two switches must start with different
  // pictures. This shows that the dialog reads the current settings as it opens.
  manager().isHapticOn = false;
  OpenSettings();
  ASSERT_NE(app.FindObject(kDialog), nullptr);
  EXPECT_EQ(app.engine().time().TimeScale(), 0.0f);
  EXPECT_TRUE(ShowsOn(kSoundToggle));
  EXPECT_FALSE(ShowsOn(kHapticToggle));
  // The pop-in runs on real time while the game is paused.
  app.Frames(20);
  EXPECT_FLOAT_EQ(app.Object(kDialog).transform().Find("Safe/Panel")->LocalScale().x, 1.0f);

  // A second press on the button, under the backdrop now, opens nothing more.
  OpenSettings();
  // One child besides the dialog; a second dialog would make it 3.
  EXPECT_EQ(app.Object("UICanvas").transform().ChildCount(), 2);

  app.Press("UICanvas/SettingsDialog/Safe/Panel/CloseButton");
  // 20 frames of 1/60 s, about 0.33 s, leave time for the dialog to close and be removed.
  app.Frames(20);
  EXPECT_EQ(app.FindObject(kDialog), nullptr);
  EXPECT_EQ(app.engine().time().TimeScale(), 1.0f);
  // The player being enabled is the sign that a run has begun; none of the presses so far may have
  // caused it.
  EXPECT_FALSE(manager().player->Enabled());

  // The next press on the screen starts the run.
  app.PointerDown({270.0f, 300.0f});
  app.Frames(1);
  EXPECT_TRUE(manager().player->Enabled());
  EXPECT_TRUE(app.log.Lines(engine::LogLevel::Error).empty());
}

TEST_F(SettingsTest, EachSwitchFlipsItsSettingAndPictureAlone) {
  OpenSettings();
  app.Press(kSoundToggle);
  EXPECT_FALSE(manager().isSoundOn);
  EXPECT_FALSE(ShowsOn(kSoundToggle));
  // Back to on, so the haptic half below starts with both settings on and can show that sound
  // stays untouched.
  app.Press(kSoundToggle);
  EXPECT_TRUE(manager().isSoundOn);
  EXPECT_TRUE(ShowsOn(kSoundToggle));
  EXPECT_TRUE(manager().isHapticOn);
  EXPECT_TRUE(ShowsOn(kHapticToggle));

  app.Press(kHapticToggle);
  EXPECT_FALSE(manager().isHapticOn);
  EXPECT_FALSE(ShowsOn(kHapticToggle));
  EXPECT_TRUE(manager().isSoundOn);
}

TEST_F(SettingsTest, SoundOffMutesEveryClipAndOnRestoresThem) {
  auto& device = *app.engine().GetSystem<engine::AudioDevice>();
  auto& source = app.Get<engine::AudioSource>("Sound");
  OpenSettings();  // the button's click plays
  EXPECT_EQ(source.PlayingCount(), 1);
  app.Press(kSoundToggle);
  // Muting is checked on the device, which is why the source's volume can stay as it was.
  EXPECT_TRUE(device.Muted());
  EXPECT_FLOAT_EQ(source.volume(), 0.8f);  // the source keeps its own volume
  app.Press(kSoundToggle);
  EXPECT_FALSE(device.Muted());
}

TEST_F(SettingsTest, HapticsOffStopsThePulseUnderWayAndDropsTheNext) {
  auto& feedback = app.Get<GameFeedback>("Sound");
  platform::haptics::Recorder().Clear();
  feedback.Pulse(0.35f);
  ASSERT_EQ(Pulses().size(), 1u);
  // 0.35f widened to double is about 0.349999994, so this exact comparison needs the recorded
  // strength to be the double 0.35.
  EXPECT_EQ(Pulses()[0]["strength"], 0.35);
  EXPECT_EQ(Pulses()[0]["seconds"], 0.06);
  EXPECT_EQ(Pulses()[0]["rumble"], false);
  // The time varies from run to run, so only its type is checked.
  EXPECT_TRUE(Pulses()[0]["time"].is_number());

  OpenSettings();
  app.Press(kHapticToggle);
  // The last call of any kind, so nothing was sent to the haptics after the stop.
  EXPECT_EQ(platform::haptics::Recorder().Calls().back(), "Stop");
  feedback.Pulse(1.0f);
  // Still the one pulse from the start: opening the dialog, flipping the switch and the dropped
  // pulse added none.
  EXPECT_EQ(Pulses().size(), 1u);
  EXPECT_FALSE(app.engine().GetSystem<engine::Haptics>()->Enabled());
}

TEST_F(SettingsTest, ASwallowedPropPlaysItsClipAndPulses) {
  platform::haptics::Recorder().Clear();
  Prop* prop = app.engine().FindObjectOfType<Prop>();
  ASSERT_NE(prop, nullptr);
  // Calls the handler directly, so no tornado has to reach the prop.
  manager().levelManager->handleConsumedObject(*prop);
  EXPECT_EQ(app.Get<engine::AudioSource>("Sound").PlayingCount(), 1);
  ASSERT_EQ(Pulses().size(), 1u);
  EXPECT_EQ(Pulses()[0]["strength"], 0.35);
}

TEST_F(SettingsTest, TheSettingsEndWithTheScene) {
  OpenSettings();
  app.Press(kSoundToggle);
  app.Press(kHapticToggle);
  // Loaded with the dialog still open, the game paused and both switches off, so each check below
  // needs the load to bring a value back.
  ASSERT_TRUE(app.LoadScene("Main"));
  app.Frames(2);
  EXPECT_TRUE(manager().isSoundOn);
  EXPECT_TRUE(manager().isHapticOn);
  EXPECT_FALSE(app.engine().GetSystem<engine::AudioDevice>()->Muted());
  EXPECT_TRUE(app.engine().GetSystem<engine::Haptics>()->Enabled());
  EXPECT_EQ(app.engine().time().TimeScale(), 1.0f);  // the dialog went with the scene
}

TEST_F(SettingsTest, ReduceMotionIsStoredAtOnceAndHoldsAcrossRunsAndLaunches) {
  OpenSettings();
  EXPECT_FALSE(ShowsOn(kMotionToggle));
  app.Press(kMotionToggle);
  EXPECT_TRUE(ShowsOn(kMotionToggle));
  // Read while the dialog is still open, so the write can't be waiting for it to close.
  EXPECT_EQ(app.store().GetInt(MotionSetting::reduceMotionKey), 1);
  EXPECT_TRUE(manager().isSoundOn);  // the other switches are untouched
  EXPECT_TRUE(manager().isHapticOn);

  // Unlike sound and haptics, which come back on with a new scene, this setting has to be read
  // back from the store.
  app.Restart();
  ASSERT_TRUE(app.LoadScene("Main"));
  app.Frames(2);
  OpenSettings();
  EXPECT_TRUE(ShowsOn(kMotionToggle));
  app.Press(kMotionToggle);
  EXPECT_FALSE(ShowsOn(kMotionToggle));
  EXPECT_FALSE(MotionSetting::ReduceMotion(app.engine()));
}

TEST_F(SettingsTest, FewerThanTwoPicturesIsAnErrorThatLeavesThePicture) {
  OpenSettings();
  auto& dialog = app.Get<SettingsDialog>(kDialog);
  dialog.toggleImages.resize(1);
  // The handler is called directly so that its exception reaches the test.
  EXPECT_THROW(dialog.onHapticClick(), engine::ScriptError);
  // With one picture left, `ShowsOn` can only look up index 0; any other index would make `at`
  // throw.
  EXPECT_TRUE(ShowsOn(kHapticToggle));
}

TEST(TabController, BringsTheTabToItsPlaceAmongItsSiblings) {
  tests::TestContext app;
  app.Write("scenes/Tabs.json", R"({"objects": [{"name": "Tabs", "components": [
    {"type": "TabController", "fields": {"tabCount": 1}}],
    "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}]}]})");
  ASSERT_TRUE(app.LoadScene("Tabs"));
  // With tabCount 1, C moves from index 2 to index 1: A, B, C becomes A, C, B. A stays in front of
  // it and B shifts back to 2.
  app.Get<TabController>("Tabs").SetTabFront(app.Object("Tabs/C"));
  EXPECT_EQ(app.Object("Tabs/C").transform().SiblingIndex(), 1);
  EXPECT_EQ(app.Object("Tabs/A").transform().SiblingIndex(), 0);
  EXPECT_EQ(app.Object("Tabs/B").transform().SiblingIndex(), 2);
}

}  // namespace
}  // namespace game
