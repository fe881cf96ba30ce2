// tornado --shots DIR and --stats, run as a user would: the bot plays the first level headless
// (an offscreen context draws the shots) and every moment of the run lands in DIR as a PNG
// named by frame and moment, 540 x 960; the frame-time line is printed at quit.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The width and height of a PNG's header; 0 x 0 when the file is no PNG.
std::pair<uint32_t, uint32_t> PngSize(const fs::path& file) {
  const std::string bytes = Slurp(file);
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0) {
    return {0, 0};
  }
  auto word = [&](size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
  };
  return {word(16), word(20)};
}

class MomentShotsTest : public testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(testing::TempDir()) / ("moment-shots-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(root);
  }
  int Launch(const std::string& options) {
    const std::string command = std::string("env -u SDL_VIDEODRIVER '") + TORNADO_BINARY + "' --data-dir '" +
                                (root / "data").string() + "' " + options + " >'" + (root / "out.txt").string() +
                                "' 2>'" + (root / "err.txt").string() + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  fs::path root;
};

TEST_F(MomentShotsTest, AHeadlessBotRunOfTheFirstLevelShootsEachOfItsMoments) {
  const fs::path shots = root / "shots";  // made by the game
  ASSERT_EQ(Launch("--headless --bot --runs 1 --stats --report '" + (root / "report.json").string() + "' --shots '" +
                   shots.string() + "'"),
            0)
      << Slurp(root / "err.txt");
  const auto report = nlohmann::json::parse(Slurp(root / "report.json"));
  ASSERT_EQ(report["runs"].size(), 1u);
  const auto& run = report["runs"][0];
  ASSERT_EQ(run["outcome"], "success");

  // The moments in the order they happen, each at the frame its name gives.
  std::vector<std::string> expected = {"start-panel", "first-swallow"};
  int32_t highest = 0;
  for (const auto& stage : run["stages"]) {
    const int32_t s = stage["stage"];
    if (s > highest) expected.push_back("growth-" + std::to_string(s));
    highest = std::max(highest, s);
  }
  if (run["holesHit"].get<int>() > 0) expected.push_back("first-hole");
  for (const char* end : {"wall-rising", "spit", "result-shot", "success-dialog"}) expected.push_back(end);

  const std::regex name(R"((\d{4,})-([a-z0-9-]+)\.png)");
  std::map<int64_t, std::string> byFrame;
  for (const auto& entry : fs::directory_iterator(shots)) {
    std::smatch m;
    const std::string file = entry.path().filename().string();
    ASSERT_TRUE(std::regex_match(file, m, name)) << file;
    byFrame[std::stoll(m[1])] = m[2];
    EXPECT_EQ(PngSize(entry.path()), std::make_pair(540u, 960u)) << file;
  }
  std::vector<std::string> shotMoments;
  for (const auto& [frame, moment] : byFrame) shotMoments.push_back(moment);
  // A hole, when the level has one, may come between growths: compare as sets, then the ends in order.
  std::vector<std::string> sortedShot = shotMoments, sortedExpected = expected;
  std::sort(sortedShot.begin(), sortedShot.end());
  std::sort(sortedExpected.begin(), sortedExpected.end());
  EXPECT_EQ(sortedShot, sortedExpected);
  ASSERT_GE(shotMoments.size(), 6u);
  EXPECT_EQ(shotMoments.front(), "start-panel");
  EXPECT_EQ(std::vector<std::string>(shotMoments.end() - 4, shotMoments.end()),
            (std::vector<std::string>{"wall-rising", "spit", "result-shot", "success-dialog"}));

  const std::string out = Slurp(root / "out.txt");
  EXPECT_NE(out.find("wrote " + std::to_string(byFrame.size()) + " moment shots"), std::string::npos) << out;
  // --stats: one line at quit.
  EXPECT_TRUE(std::regex_search(out, std::regex(R"((^|\n)frame time: median \d+\.\d\d ms, p99 \d+\.\d\d ms, )"
                                                R"(worst \d+\.\d\d ms, \d+ frames over 16\.7 ms\n)")))
      << out;
}

TEST_F(MomentShotsTest, StatsPrintTheFrameTimeLineOfAHeadlessRunAndShotsRefuseAFileForAFolder) {
  ASSERT_EQ(Launch("--headless --frames 30 --stats"), 0) << Slurp(root / "err.txt");
  const std::string out = Slurp(root / "out.txt");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out, m, std::regex(R"(frame time: median (\d+\.\d\d) ms, p99 (\d+\.\d\d) ms, )"
                                                   R"(worst (\d+\.\d\d) ms, (\d+) frames over 16\.7 ms)")))
      << out;
  EXPECT_LE(std::stod(m[1]), std::stod(m[2]));
  EXPECT_LE(std::stod(m[2]), std::stod(m[3]));
  EXPECT_LE(std::stoi(m[4]), 30);

  std::ofstream(root / "taken") << "a file";
  EXPECT_EQ(Launch("--headless --frames 1 --shots '" + (root / "taken").string() + "'"), 2);
  EXPECT_NE(Slurp(root / "err.txt").find("--shots: cannot make the folder"), std::string::npos) << Slurp(root / "err.txt");
}

}  // namespace
