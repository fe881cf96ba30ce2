// The shipped scene and levels played headless through the built game, as a player would on a
// first launch: "Yes" on the consent popup, a press held down (no steering) through level one
// to the end wall, then "Claim" on the success dialog, which pays the stars and reloads the
// scene with level two. The run must be free of errors and warnings.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "tests/support/test_context.h"

namespace game {
namespace {

namespace fs = std::filesystem;

class ShippedLevelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The popup's "Yes" answers at frame 100; the run starts with the press at frame 200; the
    // success dialog is up by frame 2000, and its "Claim" control sits at (270, 265).
    std::ofstream(dir / "input.json") << R"({"events": [
      {"frame": 100, "type": "down", "x": 370, "y": 370}, {"frame": 102, "type": "up", "x": 370, "y": 370},
      {"frame": 200, "type": "down", "x": 270, "y": 300}, {"frame": 1900, "type": "up", "x": 270, "y": 300},
      {"frame": 2000, "type": "down", "x": 270, "y": 265}, {"frame": 2002, "type": "up", "x": 270, "y": 265}]})";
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

  // The scratch folder of the case: data/ for the launches, beside the input script and the log.
  tests::TestContext app;
  const fs::path dir = app.DataDir().parent_path();
};

TEST_F(ShippedLevelsTest, AFirstLaunchPlaysLevelOneToTheWallPaysTheStarsAndReloadsWithLevelTwo) {
  // 318 and 630 are the prop counts of Level1 and Level2 as make_levels.py writes them.
  const std::string log = Play();
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
  EXPECT_EQ(log.find("[warning]"), std::string::npos) << log;
  size_t at = 0;
  for (const char* line : {"[PROP COUNT] 318", "[BLOCK ENTER] Disabling the block Start (Block)", "Wall created",
                           "Spit ended in", "[PROP COUNT] 630"}) {
    at = log.find(line, at);
    ASSERT_NE(at, std::string::npos) << line << " in order\n" << log;
  }
  EXPECT_EQ(StoredInt("tavo-current-level"), 1);
  EXPECT_GT(StoredInt("tavo-current-money"), 0);
}

}  // namespace
}  // namespace game
