// Three headless launches of the shipped game on one data directory: each service's record
// keeps every launch's calls, in order, each line under its launch's number.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/prefs/preference_store.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

class LaunchesTest : public testing::Test {
 protected:
  void SetUp() override {
    // A folder per case: ctest runs the cases side by side.
    dir = fs::path(testing::TempDir()) /
          (std::string("launches-test-") + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    // "Yes" on the consent popup of the first launch.
    std::ofstream(dir / "yes.json") << R"({"events": [{"frame": 100, "type": "down", "x": 370, "y": 370},
                                                      {"frame": 102, "type": "up", "x": 370, "y": 370}]})";
  }
  int Run(bool answer) {
    const std::string command = std::string("'") + TORNADO_BINARY + "' --headless --frames 200 --data-dir '" +
                                (dir / "data").string() + "'" +
                                (answer ? " --input '" + (dir / "yes.json").string() + "'" : std::string()) + " >'" +
                                (dir / "out.txt").string() + "' 2>'" + (dir / "err.txt").string() + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::vector<Json> Record(const std::string& service) const {
    std::vector<Json> lines;
    std::ifstream in(dir / "data" / "services" / (service + ".jsonl"));
    for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
    return lines;
  }

  fs::path dir;
};

// "NewSession 2" for a line carrying a session event, else "".
std::string SessionEvent(const Json& line) {
  std::string name;
  std::string count;
  if (line.contains("eventId")) {  // GameAnalytics: "NewSession:2:0.004"
    const std::string id = line["eventId"];
    const auto first = id.find(':');
    name = id.substr(0, first);
    count = id.substr(first + 1, id.find(':', first + 1) - first - 1);
  } else if (line.contains("name") && line.contains("parameters") && line["parameters"].is_array()) {  // Firebase
    name = line["name"];
    for (const Json& p : line["parameters"]) {
      if (p["name"] == "sessionCount") count = p["value"];
    }
  } else if (line.contains("name")) {  // Facebook's parameters, AppsFlyer's values
    name = line["name"];
    const Json& values = line.contains("parameters") ? line["parameters"] : line.value("values", Json());
    if (values.is_object() && values.contains("sessionCount")) count = values["sessionCount"];
  }
  if (name != "NewSession" && name != "SessionTimeQuit") return "";
  return name + " " + count;
}

TEST_F(LaunchesTest, EachServiceKeepsEveryLaunchsCallsInOrder) {
  ASSERT_EQ(Run(true), 0);
  ASSERT_EQ(Run(false), 0);
  ASSERT_EQ(Run(false), 0);

  const std::vector<std::string> expected{"1 NewSession 1", "1 SessionTimeQuit 1", "2 NewSession 2",
                                          "2 SessionTimeQuit 2", "3 NewSession 3", "3 SessionTimeQuit 3"};
  for (const char* service : {"firebase", "facebook", "appsflyer", "gameanalytics"}) {
    SCOPED_TRACE(service);
    const std::vector<Json> lines = Record(service);
    ASSERT_FALSE(lines.empty());
    std::vector<std::string> sessions;
    int launch = 1;
    int seq = 0;
    for (const Json& line : lines) {
      // Launch numbers never go back; within a launch the sequence numbers run 1, 2, 3, ...
      const int lineLaunch = line["launch"];
      if (lineLaunch != launch) {
        ASSERT_EQ(lineLaunch, launch + 1) << line.dump();
        launch = lineLaunch;
        seq = 0;
      }
      ASSERT_EQ(line["seq"], ++seq) << line.dump();
      if (const std::string event = SessionEvent(line); !event.empty()) {
        sessions.push_back(std::to_string(lineLaunch) + " " + event);
      }
    }
    EXPECT_EQ(launch, 3);
    EXPECT_EQ(sessions, expected);
  }
}

// Launches at once on one data directory each count their session: the count's read, increment
// and write are one transaction of the store.
TEST_F(LaunchesTest, LaunchesAtOnceAreEachCounted) {
  constexpr int kLaunches = 10;
  std::vector<pid_t> children;
  for (int i = 0; i < kLaunches; ++i) {
    const std::string out = (dir / ("out" + std::to_string(i) + ".txt")).string();
    const pid_t pid = fork();
    if (pid == 0) {
      execl(TORNADO_BINARY, TORNADO_BINARY, "--headless", "--frames", "2", "--data-dir", (dir / "data").c_str(),
            "--log-file", out.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  auto store = engine::PreferenceStore::Open(dir / "data" / "prefs.sqlite");
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("tavo-sdk-session-count"), kLaunches);
}

}  // namespace
