// Every shipped level played once, in order, by the steering bot (tornado --bot) from a fresh
// data directory: each run must end in success, grow the tornado to stage 3 or more from the
// third level on, and consume at least half of the level's props. The level count comes from
// the scene's level list, so a level added to it is played too.
// About 60 s in a release build on this machine (ten levels, 37,500 frames of 1 to 2 ms);
// the sanitizer build leaves it out (tests/app/CMakeLists.txt), and it carries the label "long".

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string Slurp(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The number of levels the scene's level manager lists.
int ShippedLevelCount() {
  const std::string scene = Slurp(fs::path(TORNADO_SOURCE_DIR) / "content" / "scenes" / "Main.json");
  const size_t list = scene.find("\"levels\"");
  if (list == std::string::npos) return 0;
  const size_t end = scene.find(']', list);
  int count = 0;
  for (size_t at = scene.find("templates/Levels/", list); at != std::string::npos && at < end;
       at = scene.find("templates/Levels/", at + 1)) {
    ++count;
  }
  return count;
}

TEST(AllLevelsTest, TheBotWinsEveryShippedLevelGrowingAndTakingHalfItsProps) {
  const int levels = ShippedLevelCount();
  ASSERT_GE(levels, 10);
  const fs::path dir = fs::path(testing::TempDir()) / ("all-levels-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string command = std::string("'") + TORNADO_BINARY + "' --headless --bot --runs " +
                              std::to_string(levels) + " --data-dir '" + (dir / "data").string() + "' --report '" +
                              (dir / "report.json").string() + "' --log-file '" + (dir / "log.txt").string() +
                              "' >'" + (dir / "out.txt").string() + "' 2>'" + (dir / "err.txt").string() + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Slurp(dir / "err.txt");

  const Json report = Json::parse(Slurp(dir / "report.json"));
  EXPECT_EQ(report["levelCount"], levels);
  ASSERT_EQ(report["runs"].size(), static_cast<size_t>(levels)) << report.dump(2);
  for (int i = 0; i < levels; ++i) {
    const Json& run = report["runs"][i];
    SCOPED_TRACE(run.dump());
    EXPECT_EQ(run["levelIndex"], i);
    EXPECT_EQ(run["level"], "Level" + std::to_string(i + 1));
    EXPECT_EQ(run["outcome"], "success");
    int top = 0;
    for (const Json& stage : run["stages"]) top = std::max(top, stage["stage"].get<int>());
    if (i >= 2) {
      EXPECT_GE(top, 3);
    }
    EXPECT_GE(2 * run["propsConsumed"].get<int>(), run["propsInLevel"].get<int>());
  }
  EXPECT_EQ(Slurp(dir / "log.txt").find("[error]"), std::string::npos);
  if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
