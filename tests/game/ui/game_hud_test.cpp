// The in-game screen of the shipped game scene: the level number, the track's progress bar
// following the tornado, and the counter's pop as each star lands.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/block_state.h"
#include "game/core/game_manager.h"
#include "game/core/level.h"
#include "game/core/level_manager.h"
#include "game/props/prop.h"
#include "game/ui/game_hud.h"
#include "tests/support/test_context.h"

namespace game {
namespace {

constexpr const char* kHud = "Canvas/SafeArea/MainUI/Hud";
constexpr const char* kFill = "Canvas/SafeArea/MainUI/Hud/Panel/Track/Fill";
constexpr const char* kCounter = "Canvas/SafeArea/MainUI/CurrencyText";

class HudTest : public ::testing::Test {
 protected:
  HudTest() {
    app.CopyShippedContent();
    app.Start();
    app.store().SetInt("tavo-prepopup-accepted", 1);
  }
  void Load() {
    ASSERT_TRUE(app.LoadScene("Main"));
    app.Frames(2);
  }
  float Fill() { return app.Get<engine::ui::RectTransform>(kFill).anchorMax().x; }
  // Where the tornado is along the level, as a fraction of its length.
  float TornadoAlong() {
    const Level& level = *GameManager::instance->levelManager->ActiveLevel();
    return (app.Object("Tornado").transform().Position().z - level.transform().Position().z) / level.TotalLevelLenght;
  }

  tests::TestContext app;
};

TEST_F(HudTest, ShowsTheNumberOfTheLevelBeingPlayed) {
  struct Case {
    int stored;  // the persisted level index; -1: none
    const char* shown;
  };
  for (const Case& c : {Case{-1, "LEVEL 1"}, Case{2, "LEVEL 3"}, Case{11, "LEVEL 12"}, Case{-7, "LEVEL 1"}}) {
    SCOPED_TRACE(c.stored);
    if (c.stored != -1) app.store().SetInt(LevelManager::CurrentLevelKey, c.stored);
    Load();
    EXPECT_EQ(app.Get<engine::ui::Text>(std::string(kHud) + "/Panel/Level").text(), c.shown);
    // Finishing the level raises the index; the screen keeps the level that was played.
    GameManager::instance->levelManager->SetCurrentLevelIndex(c.stored + 5);
    app.Frames(2);
    EXPECT_EQ(app.Get<engine::ui::Text>(std::string(kHud) + "/Panel/Level").text(), c.shown);
  }
}

TEST_F(HudTest, TheProgressBarFollowsTheTornadoAlongTheTrack) {
  Load();
  EXPECT_EQ(Fill(), 0.0f);
  app.PointerDown({270.0f, 300.0f});  // the first touch starts the run; hold to keep steering
  float last = 0.0f;
  for (int second = 0; second < 4; ++second) {
    app.Frames(60);
    SCOPED_TRACE(second);
    EXPECT_NEAR(Fill(), TornadoAlong(), 0.002f);
    EXPECT_GT(Fill(), last);
    last = Fill();
  }
  // At the end block it is full, wherever the tornado stops in front of it. (The state is held
  // at the end block frame by frame: the tornado, still running, enters further blocks.)
  auto atEnd = [this](int frames) {
    for (int i = 0; i < frames; ++i) {
      GameManager::instance->currentState = BlockState::END;
      app.Frames(1);
    }
  };
  atEnd(1);
  EXPECT_EQ(Fill(), 1.0f);
  // A second later the panel leaves the view to the end wall.
  atEnd(60);
  EXPECT_EQ(app.Object(std::string(kHud) + "/Panel").transform().LocalScale().x, 1.0f);
  atEnd(25);
  EXPECT_EQ(app.Object(std::string(kHud) + "/Panel").transform().LocalScale().x, 0.0f);
}

TEST_F(HudTest, TheCounterPopsAsEachStarLands) {
  Load();
  auto& counter = app.Get<engine::ui::Text>(kCounter);
  const std::string before = counter.text();
  Prop* prop = app.engine().FindObjectOfType<Prop>();
  ASSERT_NE(prop, nullptr);
  GameManager::instance->levelManager->handleConsumedObject(*prop);
  int frames = 0;
  while (counter.text() == before && frames < 120) {
    app.Frames(1);
    ++frames;
  }
  ASSERT_NE(counter.text(), before);
  app.Frames(2);  // the relay sees the change, the screen pops
  EXPECT_GT(app.Object(kCounter).transform().LocalScale().x, 1.05f);
  EXPECT_GT(app.Object("Canvas/SafeArea/MainUI/CurrencyIcon").transform().LocalScale().x, 1.05f);
  app.Frames(60);
  EXPECT_EQ(app.Object(kCounter).transform().LocalScale().x, 1.0f);
}

}  // namespace
}  // namespace game
