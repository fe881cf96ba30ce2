// The project's own SDK content end to end: every module and provider, the stand-ins set up
// from the data directory, a "Yes" on the consent popup, and what each service's record file
// holds for the session events at the end of the run.
#include <algorithm>

#include <gtest/gtest.h>

#include "sdk/core/consent_initializer.h"
#include "sdk/core/pre_permission_popup.h"
#include "tests/sdk/analytics/analytics_fixture.h"

namespace analytics_test {
namespace {

class FullRunTest : public AnalyticsFixture {
 protected:
  FullRunTest() {
    for (const char* path : {"resources/Initializers", "resources/AnalyticsProviders", "resources/TavoConfigs",
                             "resources/PrePermissionPopup.json"}) {
      CopyProjectContent(path);
    }
  }

  // Launch, answer "Yes" once the popup takes presses, 30 s in the app, quit.
  void RunSession() {
    Launch(true);
    auto* consent = dynamic_cast<tavo::ConsentInitializer*>(tavo::TavoCore::ConsentManager());
    ASSERT_NE(consent, nullptr);
    // The popup opens 1 s of real time after the launch; its buttons take presses once its
    // opening animation is over.
    for (int frame = 0; frame < 300 && !log.Contains("[TAVO][CONSENT] Opening pre-permission popup."); ++frame) Frames(1);
    ASSERT_NE(consent->prePermissionPopup(), nullptr);
    for (int frame = 0; frame < 300 && !consent->prePermissionPopup()->yesButton()->interactable(); ++frame) Frames(1);
    Press(*consent->prePermissionPopup()->yesButton());
    Frames(60);
    now.second += 30;
    engine().NotifyQuit();
  }

  // The record's call lines named `call`, without "launch", "seq" and "frame".
  std::vector<Json> Recorded(const std::string& service, const std::string& call) const {
    std::vector<Json> out;
    for (const Json& line : ReadRecord(service)) {
      if (line.value("call", "") == call) out.push_back(Call(line));
    }
    return out;
  }
  static Json Session(const char* seconds) { return Json{{"sessionCount", "1"}, {"sessionTime", seconds}}; }
  // Firebase records its parameters as the list it was given.
  static Json FirebaseSession(const char* seconds) {
    return Json::array({Json{{"name", "sessionCount"}, {"value", "1"}}, Json{{"name", "sessionTime"}, {"value", seconds}}});
  }
};

TEST_F(FullRunTest, EachServiceRecordsTheSessionEventsItWouldHaveReceived) {
  RunSession();
  EXPECT_TRUE(log.Contains("[CONSENT] OPT-IN"));
  EXPECT_TRUE(log.Contains("[TAVO] All modules are initialized. Module Count: 6"));
  EXPECT_EQ(store().GetInt("tavo-prepopup-accepted"), 1);

  EXPECT_EQ(Recorded("firebase", "LogEvent"),
            (std::vector<Json>{{{"call", "LogEvent"}, {"name", "NewSession"}, {"parameters", FirebaseSession("0")}},
                               {{"call", "LogEvent"}, {"name", "SessionTimeQuit"}, {"parameters", FirebaseSession("30")}}}));
  EXPECT_EQ(Recorded("facebook", "LogAppEvent"),
            (std::vector<Json>{{{"call", "LogAppEvent"}, {"name", "NewSession"}, {"valueToSum", 0}, {"parameters", Session("0")}},
                               {{"call", "LogAppEvent"}, {"name", "SessionTimeQuit"}, {"valueToSum", 0},
                                {"parameters", Session("30")}}}));
  EXPECT_EQ(Recorded("facebook", "SetAdvertiserTrackingEnabled"),
            (std::vector<Json>{{{"call", "SetAdvertiserTrackingEnabled"}, {"enabled", true}}}));
  EXPECT_EQ(Recorded("appsflyer", "SendEvent"),
            (std::vector<Json>{{{"call", "SendEvent"}, {"name", "NewSession"}, {"values", Session("0")}},
                               {{"call", "SendEvent"}, {"name", "SessionTimeQuit"}, {"values", Session("30")}}}));
  // NewSession reaches GameAnalytics before its module, which waits for the consent answer.
  std::vector<std::string> gameAnalytics;
  for (const Json& line : ReadRecord("gameanalytics")) {
    gameAnalytics.push_back(line["call"].get<std::string>() + " " + line.value("eventId", "") +
                            (line.contains("initialized") ? " (not initialized)" : ""));
  }
  EXPECT_EQ(gameAnalytics, (std::vector<std::string>{"NewDesignEvent NewSession:1:0 (not initialized)", "Initialize ",
                                                     "NewDesignEvent SessionTimeQuit:1:30"}));
}

TEST_F(FullRunTest, AFailedFirebaseDependencyCheckIsLoggedAndTheEventsStillReachFirebase) {
  std::ofstream(DataDir() / "services.json") << R"({"firebase": {"dependencyStatus": "UnavailableMissing"}})";
  RunSession();
  const Lines errors = log.Lines(engine::LogLevel::Error);
  EXPECT_NE(std::find(errors.begin(), errors.end(), "Could not resolve all Firebase dependencies: UnavailableMissing"),
            errors.end());
  std::vector<std::string> names;
  for (const Json& call : Recorded("firebase", "LogEvent")) names.push_back(call["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"NewSession", "SessionTimeQuit"}));
  EXPECT_TRUE(Recorded("firebase", "DefaultInstance").empty());
}

}  // namespace
}  // namespace analytics_test
