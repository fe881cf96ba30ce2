// The shipped scene and levels played headless through the built game, as a player would on a
// first launch: "Yes" on the consent popup, then a press held down (no steering) until the
// level is over. The run must be free of errors, reach the end wall, and count the level as
// completed, so that the next launch plays the next level.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"

namespace game {
namespace {

namespace fs = std::filesystem;

class ShippedLevelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) / "game-shipped-levels";
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    // The popup's "Yes" answers at frame 100; the run starts with the press at frame 200.
    std::ofstream(dir / "input.json") << R"({"events": [
      {"frame": 100, "type": "down", "x": 370, "y": 370}, {"frame": 102, "type": "up", "x": 370, "y": 370},
      {"frame": 200, "type": "down", "x": 270, "y": 300}, {"frame": 2400, "type": "up", "x": 270, "y": 300}]})";
  }

  // One launch of 2400 frames (40 s); returns its log.
  std::string Play() {
    fs::remove(dir / "log.txt");
    const std::string command = std::string("'") + TORNADO_BINARY + "' --headless --frames 2400 --data-dir '" +
                                (dir / "data").string() + "' --input '" + (dir / "input.json").string() +
                                "' --log-file '" + (dir / "log.txt").string() + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::ifstream in(dir / "log.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  int StoredInt(const char* key) {
    engine::CaptureLog quiet;
    auto store = engine::PreferenceStore::Open(dir / "data" / "prefs.sqlite");
    return store ? store->GetInt(key) : -1;
  }

  fs::path dir;
};

TEST_F(ShippedLevelsTest, AFirstRunPlaysLevelOneToTheWallAndTheNextLaunchPlaysLevelTwo) {
  // 83 and 112 are the prop counts of Level1 and Level2 as make_levels.py writes them.
  const std::string first = Play();
  EXPECT_EQ(first.find("[error]"), std::string::npos) << first;
  EXPECT_EQ(first.find("[warning]"), std::string::npos) << first;
  for (const char* line : {"[PROP COUNT] 83", "[BLOCK ENTER] Disabling the block Start (Block)", "Wall created",
                           "Spit ended in"}) {
    EXPECT_NE(first.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(StoredInt("tavo-current-level"), 1);
  EXPECT_EQ(StoredInt("tavo-current-money"), 0);

  const std::string second = Play();
  EXPECT_NE(second.find("[PROP COUNT] 112"), std::string::npos) << second;
  EXPECT_EQ(second.find("[error]"), std::string::npos) << second;
}

}  // namespace
}  // namespace game
