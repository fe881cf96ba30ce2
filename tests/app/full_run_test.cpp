// The shipped content run headless as a player would: the SDK boots, the consent popup opens a
// second of real time in, a scripted press answers "Yes", and every service stand-in records
// what it would have received.
#include <unistd.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ShippedGameRunTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(testing::TempDir()) / ("full-run-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    // The popup's "Yes" button sits right of centre, a little below the middle of a 540 x 960 screen.
    std::ofstream(dir / "yes.json") << R"({"events": [{"frame": 100, "type": "down", "x": 370, "y": 370},
                                                      {"frame": 102, "type": "up", "x": 370, "y": 370}]})";
  }
  // A folder per process and case; kept when the case failed, to look at.
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }

  // Runs 200 frames; returns the exit code and leaves standard output and error in out/err.
  int Run() {
    const std::string command = std::string("'") + TORNADO_BINARY + "' --headless --frames 200 --data-dir '" +
                                (dir / "data").string() + "' --input '" + (dir / "yes.json").string() + "' >'" +
                                (dir / "out.txt").string() + "' 2>'" + (dir / "err.txt").string() + "'";
    const int status = std::system(command.c_str());
    out = Slurp(dir / "out.txt");
    err = Slurp(dir / "err.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Record(const std::string& service) { return Slurp(dir / "data" / "services" / (service + ".jsonl")); }

  fs::path dir;
  std::string out;
  std::string err;
};

TEST_F(ShippedGameRunTest, YesOnThePopupFinishesEveryModuleAndEachServiceRecordsTheSessionEvents) {
  ASSERT_EQ(Run(), 0) << err;
  for (const char* line : {"[CORE] Found initializer: ConsentInitializer (tavo::ConsentInitializer)",
                           "[TAVO] Starting initialization for ConsentInitializer",
                           "[TAVO][CONSENT] Opening pre-permission popup.", "[CONSENT] OPT-IN",
                           "[TAVO] Finalized initialization for ConsentInitializer",
                           "[TAVO] All modules are initialized. Module Count: 6"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  }

  {
    engine::CaptureLog quiet;
    auto store = engine::PreferenceStore::Open(dir / "data" / "prefs.sqlite");
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("tavo-prepopup-accepted"), 1);
    EXPECT_EQ(store->GetInt("tavo-prepopup-show-count"), 1);
    EXPECT_FALSE(store->GetString("tavo-prepopup-show-date").empty());
    EXPECT_EQ(store->GetInt("tavo-sdk-session-count"), 1);
  }

  const std::string firebase = Record("firebase");
  EXPECT_NE(firebase.find(R"("call":"LogEvent","name":"NewSession","parameters":[{"name":"sessionCount","value":"1"},)"
                         R"({"name":"sessionTime","value":"0"}])"),
            std::string::npos)
      << firebase;
  EXPECT_NE(firebase.find(R"("name":"SessionTimeQuit","parameters":[{"name":"sessionCount","value":"1"},)"),
            std::string::npos)
      << firebase;
  for (const char* service : {"facebook", "appsflyer"}) {
    const std::string record = Record(service);
    EXPECT_NE(record.find("\"NewSession\""), std::string::npos) << service << "\n" << record;
    EXPECT_NE(record.find("\"SessionTimeQuit\""), std::string::npos) << service << "\n" << record;
  }
  const std::string ga = Record("gameanalytics");
  EXPECT_NE(ga.find("\"Initialize\""), std::string::npos) << ga;
  EXPECT_NE(ga.find("NewSession:1:0"), std::string::npos) << ga;

  // A second launch counts a second session and does not ask again after the yes.
  ASSERT_EQ(Run(), 0) << err;
  EXPECT_EQ(out.find("[TAVO][CONSENT] Opening pre-permission popup."), std::string::npos) << out;
  EXPECT_NE(Record("firebase").find(R"({"name":"sessionCount","value":"2"})"), std::string::npos);
}

TEST_F(ShippedGameRunTest, AFailedFirebaseDependencyCheckIsLoggedAndTheEventsStillReachFirebase) {
  std::ofstream(dir / "data" / "services.json") << R"({"firebase": {"dependencyStatus": "UnavailableMissing"}})";
  ASSERT_EQ(Run(), 0) << err;
  EXPECT_NE(err.find("Could not resolve all Firebase dependencies: UnavailableMissing"), std::string::npos) << err;
  EXPECT_NE(out.find("[TAVO] Finalized initialization for FirebaseWrapper"), std::string::npos) << out;
  const std::string firebase = Record("firebase");
  EXPECT_NE(firebase.find("\"NewSession\""), std::string::npos) << firebase;
  EXPECT_NE(firebase.find("\"SessionTimeQuit\""), std::string::npos) << firebase;
}

}  // namespace
