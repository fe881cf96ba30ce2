// Tuning the shipped game while it runs headless, as --watch does: a saved Configs asset sets
// the stage's forward speed from the next frame, and a level saved broken is reported while
// the run goes on, the next load of "Main" building the level it had.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/content/content.h"
#include "engine/content/content_watcher.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/prefs/preference_store.h"
#include "game/core/player.h"
#include "tests/support/test_context.h"

namespace game {
namespace {

std::string Shipped(const std::string& path) {
  std::ifstream in(std::filesystem::path(TORNADO_SOURCE_DIR) / "content" / path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class TuningReloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.CopyShippedContent();
    app.Start();
    app.store().SetInt("tavo-prepopup-accepted", 1);  // no consent popup in the way
    auto& watcher = app.engine().AddSystem<engine::ContentWatcher>(app.content());
    std::string error;
    ASSERT_TRUE(watcher.Start(error)) << error;
    ASSERT_TRUE(app.LoadScene("Main"));
    app.Frames(30);
    app.PointerDown({270, 300});  // the first touch starts the run; held, the tornado goes straight on
    app.Frames(30);
  }

  Player& ThePlayer() {
    auto* player = app.engine().FindObjectOfType<Player>();
    if (player == nullptr) throw std::runtime_error("no player");
    return *player;
  }
  // How far the player goes forward in `frames` frames.
  float Advance(int frames) {
    const float z0 = ThePlayer().transform().Position().z;
    app.Frames(frames);
    return ThePlayer().transform().Position().z - z0;
  }

  tests::TestContext app;
};

TEST_F(TuningReloadTest, ASavedConfigsSetsTheForwardSpeedOfTheStageFromTheNextFrame) {
  EXPECT_FLOAT_EQ(ThePlayer().speedZ, 6.0f);  // TornadoSpeedMin at stage 0
  const float before = Advance(30);
  app.Write("assets/Configs.json",
            Replaced(Shipped("assets/Configs.json"), "\"TornadoSpeedMin\": 6", "\"TornadoSpeedMin\": 9"));
  EXPECT_FLOAT_EQ(ThePlayer().speedZ, 6.0f);
  app.Frames(1);
  EXPECT_FLOAT_EQ(ThePlayer().speedZ, 9.0f);
  const float after = Advance(30);
  EXPECT_NEAR(after / before, 1.5f, 0.05f) << before << " then " << after;
  EXPECT_TRUE(app.log.Lines(engine::LogLevel::Error).empty());
}

TEST_F(TuningReloadTest, ALevelSavedBrokenIsReportedAndTheGameGoesOnWithTheLevelItHad) {
  app.Write("templates/Levels/Level1.json", Replaced(Shipped("templates/Levels/Level1.json"),
                                                     "\"TotalLevelLenght\": 120.0", "\"TotalLevelLenght\": \"long\""));
  app.Frames(1);
  const auto errors = app.log.Lines(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("templates/Levels/Level1.json: /components/0/fields/TotalLevelLenght: expected a number"),
            std::string::npos)
      << errors[0];
  EXPECT_GT(Advance(30), 2.5f) << "the run goes on";

  app.log.Clear();
  ASSERT_TRUE(app.LoadScene("Main"));
  app.Frames(2);
  EXPECT_TRUE(app.log.Contains("[BLOCK COUNT] 13")) << "the level it had is built";
  EXPECT_TRUE(app.log.Lines(engine::LogLevel::Error).empty());
}

}  // namespace
}  // namespace game
