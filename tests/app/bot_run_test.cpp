// The shipped game played headless by the steering bot (tornado --bot), from a fresh data
// directory each time: three levels won in a row with the end wall asleep by each press, the
// doubled reward, the same run twice, and the money kept whole when the game is stopped or
// killed around the success dialog's pay-out.
// About 50 s in a release build on this machine (the first level is about 1,700 frames, the
// second and third about 3,000 each, of 0.5 to 3 ms; all_levels_test plays every level).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string Slurp(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class BotRunTest : public testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(testing::TempDir()) /
           ("bot-run-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(root);
  }

  // A launch in `name` (its own data directory unless `data` names one); returns the exit code.
  int Launch(const std::string& name, const std::string& options, const std::string& data = "") {
    const fs::path dir = root / name;
    fs::create_directories(dir);
    const std::string command = std::string("'") + TORNADO_BINARY + "' --headless --data-dir '" +
                                (data.empty() ? (dir / "data").string() : data) + "' --log-file '" +
                                (dir / "log.txt").string() + "' --report '" + (dir / "report.json").string() +
                                "' " + options + " >'" + (dir / "out.txt").string() + "' 2>'" +
                                (dir / "err.txt").string() + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Log(const std::string& name) const { return Slurp(root / name / "log.txt"); }
  Json Report(const std::string& name) const { return Json::parse(Slurp(root / name / "report.json")); }
  static int StoredInt(const fs::path& data, const char* key) {
    engine::CaptureLog quiet;
    auto store = engine::PreferenceStore::Open(data / "prefs.sqlite");
    return store ? store->GetInt(key) : -1;
  }

  fs::path root;
};

// The log less what the wall clock and the folder decide.
std::string Comparable(std::string log, const std::string& folder) {
  log = std::regex_replace(log, std::regex("Spit ended in [0-9.E+-]+ seeconds"), "Spit ended in _ seeconds");
  for (size_t at = log.find(folder); at != std::string::npos; at = log.find(folder, at)) log.replace(at, folder.size(), "_");
  return log;
}

// The bot waits 5 s on each success dialog: by its press every body on the end wall is asleep.
TEST_F(BotRunTest, ThreeLevelsInARowAreWonAndEveryStarIsPaid) {
  ASSERT_EQ(Launch("three", "--bot --runs 3 --bot-linger 300"), 0) << Slurp(root / "three" / "err.txt");
  const Json report = Report("three");
  EXPECT_EQ(report["levelCount"], 10);
  ASSERT_EQ(report["runs"].size(), 3u) << report.dump(2);
  int paid = 0;
  for (int i = 0; i < 3; ++i) {
    const Json& run = report["runs"][i];
    SCOPED_TRACE(run.dump());
    EXPECT_EQ(run["outcome"], "success");
    EXPECT_EQ(run["levelIndex"], i);
    EXPECT_EQ(run["level"], "Level" + std::to_string(i + 1));
    EXPECT_EQ(run["holesHit"], 0);
    EXPECT_GT(run["propsConsumed"].get<int>(), run["propsInLevel"].get<int>() / 2);
    EXPECT_EQ(run["moneyBefore"], paid);
    paid += run["stars"].get<int>();
    EXPECT_EQ(run["moneyAfter"], paid);
    EXPECT_EQ(run["stages"][0]["stage"], 0);
    EXPECT_EQ(run["awakeBodies"], 0);
  }
  const fs::path data = root / "three" / "data";
  EXPECT_EQ(StoredInt(data, "tavo-current-level"), 3);
  EXPECT_EQ(StoredInt(data, "tavo-current-money"), paid);

  // Each run logs its way from the level's build to the spit, in order.
  const std::string log = Log("three");
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
  size_t at = 0;
  // The prop counts of Level1 to Level3 as make_levels.py writes them.
  for (const char* level : {"318", "630", "669"}) {
    for (const std::string& line : {std::string("[PROP COUNT] ") + level, std::string("[BLOCK COUNT]"),
                                   std::string("[BLOCK ENTER] Disabling the block"), std::string("Wall created"),
                                   std::string("Spitting "), std::string(" positions on "), std::string("[INDEX] 1"),
                                   std::string("Spit ended in"), std::string("[BOT] Pressing PlainButton")}) {
      at = log.find(line, at);
      ASSERT_NE(at, std::string::npos) << line << " after level " << level << "'s start\n" << log;
    }
  }
}

TEST_F(BotRunTest, TheDoubledRewardPaysTwiceTheStars) {
  ASSERT_EQ(Launch("double", "--bot --runs 1 --bot-reward double"), 0) << Slurp(root / "double" / "err.txt");
  const Json run = Report("double")["runs"][0];
  EXPECT_EQ(run["outcome"], "success");
  EXPECT_GT(run["stars"].get<int>(), 0);
  EXPECT_EQ(run["moneyAfter"], 2 * run["stars"].get<int>()) << run.dump();
  EXPECT_NE(Log("double").find("[BOT] Pressing DoubleButton on the SuccessDialog"), std::string::npos);
}

TEST_F(BotRunTest, TheSameSeedGivesTheSameRunsFrameForFrame) {
  for (const char* name : {"first", "second"}) ASSERT_EQ(Launch(name, "--bot --runs 2 --seed 7"), 0) << name;
  EXPECT_EQ(Slurp(root / "first" / "report.json"), Slurp(root / "second" / "report.json"));
  const std::string first = Comparable(Log("first"), (root / "first").string());
  const std::string second = Comparable(Log("second"), (root / "second").string());
  EXPECT_EQ(first, second);
  EXPECT_NE(first.find("Spit ended in _ seeconds"), std::string::npos);
}

// Replaces the first `from` in a content file of the copy with `to`.
void Edit(const fs::path& file, const std::string& from, const std::string& to) {
  std::string text = Slurp(file);
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " in " << file;
  text.replace(at, from.size(), to);
  std::ofstream(file) << text;
}

TEST_F(BotRunTest, ARunLostToAHoleIsReportedAsFailedAndTheBotPlaysTheLevelAgain) {
  // A tornado held to the middle of the lane, with the third level (the first with holes, one
  // of them in the middle) played first: its hole ends the run.
  const fs::path content = root / "content";
  fs::copy(fs::path(TORNADO_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
  Edit(content / "scenes" / "Main.json", "\"xLimit\": 4", "\"xLimit\": 0");
  Edit(content / "scenes" / "Main.json", "\"templates/Levels/Level1\", \"templates/Levels/Level2\", ", "");
  Edit(content / "assets" / "Configs.json", "\"HoleInstaKill\": false", "\"HoleInstaKill\": true");
  ASSERT_EQ(Launch("fail", "--bot --runs 1 --content '" + content.string() + "'"), 0)
      << Slurp(root / "fail" / "err.txt");
  const Json run = Report("fail")["runs"][0];
  EXPECT_EQ(run["outcome"], "fail") << run.dump();
  EXPECT_EQ(run["holesHit"], 1);
  EXPECT_EQ(run["moneyAfter"], run["moneyBefore"]);
  const std::string log = Log("fail");
  EXPECT_NE(log.find("[BOT] Pressing CloseButton on the FailDialog"), std::string::npos) << log;
  EXPECT_EQ(StoredInt(root / "fail" / "data", "tavo-current-level"), 0);
  // The reload builds the same level again (Level3's prop count).
  EXPECT_NE(log.find("[PROP COUNT] 669", log.find("[BOT] Pressing CloseButton")), std::string::npos) << log;
}

// The frame of the bot's press on the success dialog, from its log line.
int64_t PressFrame(const std::string& log) {
  std::smatch match;
  if (!std::regex_search(log, match, std::regex(R"(Pressing PlainButton on the SuccessDialog at \(\d+, \d+\) in frame (\d+))"))) {
    return -1;
  }
  return std::stoll(match[1]);
}

TEST_F(BotRunTest, StoppedOrKilledAroundThePayOutTheMoneyIsBeforeOrAfterAndTheLevelHasAdvanced) {
  ASSERT_EQ(Launch("reference", "--bot --runs 1"), 0);
  const int stars = Report("reference")["runs"][0]["stars"];
  const int64_t press = PressFrame(Log("reference"));
  ASSERT_GT(press, 0) << Log("reference");
  ASSERT_GT(stars, 0);

  // After a stop, the next launch must read the money and the level index whole.
  std::set<int> seen;
  auto check = [&](const fs::path& data, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(Launch("relaunch", "--frames 3", data.string()), 0);
    const Json run = Report("relaunch")["runs"][0];
    EXPECT_EQ(run["outcome"], "quit");
    const int money = run["moneyBefore"];
    EXPECT_TRUE(money == 0 || money == stars) << money << " is neither 0 nor " << stars;
    EXPECT_EQ(StoredInt(data, "tavo-current-money"), money);
    EXPECT_EQ(StoredInt(data, "tavo-current-level"), 1);
    seen.insert(money);
  };

  // Stopped at frames from before the press to after the next scene's load.
  for (int64_t offset = -30; offset <= 90; offset += 15) {
    const std::string name = "stop" + std::to_string(offset + 100);
    ASSERT_EQ(Launch(name, "--bot --frames " + std::to_string(press + offset)), 0);
    check(root / name / "data", "stopped at press " + std::to_string(offset));
  }
  EXPECT_EQ(seen, (std::set<int>{0, stars})) << "the stops should fall on both sides of the pay-out";

  // Killed outright (no quit notification) a few moments after the press is logged.
  for (int delayMs : {0, 1, 3, 8, 20}) {
    const fs::path dir = root / ("kill" + std::to_string(delayMs));
    fs::create_directories(dir);
    const std::string data = (dir / "data").string();
    const std::string log = (dir / "log.txt").string();
    const std::string report = (dir / "report.json").string();
    std::vector<std::string> args{TORNADO_BINARY, "--headless", "--bot",   "--data-dir", data,
                                  "--log-file",   log,          "--report", report};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Slurp(log).find("[BOT] Pressing PlainButton") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended before the kill, " << delayMs << " ms after the press";
    // The report is whole whenever the process stops: at most the run that ended is listed.
    const Json killed = Json::parse(Slurp(report));
    EXPECT_EQ(killed["levelCount"], 10);
    EXPECT_LE(killed["runs"].size(), 1u);
    check(dir / "data", "killed " + std::to_string(delayMs) + " ms after the press");
  }
}

}  // namespace
