// The Firebase module and provider: the dependency check's outcomes, the cache until the
// module has finished, and how events are named for Firebase.
#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

#include "platform/common/call_recorder.h"
#include "platform/firebase/dependency_status.h"
#include "platform/firebase/firebase_stand_in.h"
#include "sdk/firebase/firebase_analytics_provider.h"
#include "sdk/firebase/firebase_initializer.h"
#include "tests/sdk/analytics/analytics_fixture.h"

namespace analytics_test {
namespace {

namespace firebase = platform::firebase;
using tavo::FirebaseAnalyticsProvider;
using tavo::FirebaseInitializer;

class FirebaseTest : public AnalyticsFixture {
 protected:
  FirebaseTest() {
    WriteInitializer("AnalyticsManager", "AnalyticsManager");
    WriteInitializer("FirebaseInitializer", "FirebaseInitializer");
    WriteProvider("FirebaseAnalyticsProvider", "FirebaseAnalyticsProvider");
  }
  // Replaces the settings as a whole. Cases call it before Launch(), so the check started there
  // already sees the status; an empty status makes the check end without a result.
  void Settings(std::optional<firebase::DependencyStatus> status, bool crashlytics = true) {
    firebase::FirebaseSettings settings;
    settings.dependencyStatus = status;
    settings.crashlyticsCollectionEnabled = crashlytics;
    firebase::SetSettings(settings);
  }
  FirebaseInitializer& Module() { return AnalyticsFixture::Module<FirebaseInitializer>("FirebaseInitializer"); }
  FirebaseAnalyticsProvider& Provider() {
    return ProviderOf<FirebaseAnalyticsProvider>("FirebaseAnalyticsProvider");
  }
  static std::vector<Json> LoggedEvents() { return Calls(firebase::Recorder().CallsNamed("LogEvent")); }
  // The record's form of an event's parameters: a list of names and values in order.
  static Json Parameters(const std::vector<std::pair<std::string, std::string>>& list) {
    // An array keeps the order of the parameters and lets a name occur twice. A JSON object would
    // merge two "level_index" entries into one and hide the second.
    Json out = Json::array();
    for (const auto& [name, value] : list) out.push_back(Json{{"name", name}, {"value", value}});
    return out;
  }
};

// Two waits follow each other: the module finishes at the end of the first frame, and the provider
// notices it in the second. Events logged in between join the cache, so the sending order stays
// the logging order.
TEST_F(FirebaseTest, NewSessionWaitsForTheModuleThenForTheRoutinesNextFrame) {
  Launch();
  EXPECT_EQ(Module().Status(), Status::Pending);
  EXPECT_EQ(Provider().CachedEvents().size(), 1u);
  EXPECT_EQ(LoggedEvents(), std::vector<Json>{});

  Frames(1);  // the check answers at the end of this frame; the module finishes there
  EXPECT_EQ(Module().Status(), Status::Finished);
  EXPECT_TRUE(tavo::TavoCore::Instance()->IsModuleFinalized(TavoModuleKey::FirebaseWrapper));
  // The module is finalized by now, but the provider's own flag changes when its routine next
  // runs, so the two states differ for one frame.
  EXPECT_FALSE(Provider().IsInitCompleted());
  // Arriving in the gap, it is cached behind NewSession.
  tavo::TavoCore::AnalyticsManager().LogEvent(EventWithoutParameters("tutorial-done", 2.5f));
  EXPECT_EQ(Provider().CachedEvents().size(), 2u);
  EXPECT_EQ(LoggedEvents(), std::vector<Json>{});

  Frames(1);
  EXPECT_TRUE(Provider().IsInitCompleted());
  EXPECT_TRUE(Provider().CachedEvents().empty());
  EXPECT_EQ(LinesStartingWith("Firebase Analytics ready."), Lines{"Firebase Analytics ready. Cached Events: 2"});
  // Value is never sent; an event without parameters goes through the name-only call.
  EXPECT_EQ(LoggedEvents(),
            (std::vector<Json>{
                {{"call", "LogEvent"},
                 {"name", "NewSession"},
                 {"parameters", Parameters({{"sessionCount", "1"}, {"sessionTime", "0"}})}},
                {{"call", "LogEvent"}, {"name", "tutorial_done"}},
            }));
  EXPECT_EQ(LinesStartingWith("[TAVO][FIR]"),
            (Lines{"[TAVO][FIR] Initializing Firebase", "[TAVO][FIR] Firebase Initialized! Crashlytics: True"}));
  // The continuation on the main thread creates the app and reads the Crashlytics flag before
  // either event reaches the library.
  EXPECT_EQ(firebase::Recorder().Calls(),
            (std::vector<std::string>{"CheckAndFixDependenciesAsync", "ContinueWithOnMainThread", "DefaultInstance",
                                      "IsCrashlyticsCollectionEnabled", "LogEvent", "LogEvent"}));
}

TEST_F(FirebaseTest, HyphensBecomeUnderscoresInNamesOnly) {
  Launch();
  // The first frame finishes the module and the second makes the provider ready and sends
  // NewSession. Clearing the record after that leaves the event below as its sole entry.
  Frames(2);
  firebase::Recorder().Clear();

  // "level-index" and "level_index" meet after the replacement: both reach Firebase, in order.
  tavo::TavoCore::AnalyticsManager().LogEvent(
      Event("level-start", {{"level-index", "3-4"}, {"mode", "a b-c"}, {"level_index", "5"}}, 7.0f));
  // The name "level-start" is sent as "level_start", while the value "3-4" keeps its hyphen and "a
  // b-c" keeps both its space and its hyphen.
  EXPECT_EQ(LoggedEvents(),
            (std::vector<Json>{{{"call", "LogEvent"},
                                {"name", "level_start"},
                                {"parameters",
                                 Parameters({{"level_index", "3-4"}, {"mode", "a b-c"}, {"level_index", "5"}})}}}));
}

// Each row gives the check's outcome, the Crashlytics setting and the line expected in the log
// with its level. The first row also covers the "False" form of the success line.
TEST_F(FirebaseTest, TheModuleFinishesWhateverTheCheckFound) {
  struct Case {
    firebase::DependencyStatus status;
    bool crashlytics;
    std::string line;
    engine::LogLevel level;
  };
  const Case cases[] = {
      {firebase::DependencyStatus::Available, false, "[TAVO][FIR] Firebase Initialized! Crashlytics: False",
       engine::LogLevel::Info},
      {firebase::DependencyStatus::UnavailableMissing, true,
       "Could not resolve all Firebase dependencies: UnavailableMissing", engine::LogLevel::Error},
      {firebase::DependencyStatus::UnavailableUpdateRequired, true,
       "Could not resolve all Firebase dependencies: UnavailableUpdateRequired", engine::LogLevel::Error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    platform::ResetServices();
    Settings(c.status, c.crashlytics);
    log.Clear();
    Launch();
    Frames(2);
    EXPECT_EQ(Module().Status(), Status::Finished);
    const auto records = log.Records();
    // Text and level are compared on the same record, so an unresolved dependency logged as mere
    // information would not pass.
    const bool found = std::any_of(records.begin(), records.end(), [&](const engine::LogRecord& r) {
      return r.text == c.line && r.level == c.level;
    });
    EXPECT_TRUE(found);
    // Usable or not, the provider becomes ready and sends to the library.
    EXPECT_TRUE(Provider().IsInitCompleted());
    // This is an ASSERT because the next line indexes the first event, which would be out of range
    // on an empty list.
    ASSERT_EQ(LoggedEvents().size(), 1u);
    EXPECT_EQ(LoggedEvents()[0]["name"], "NewSession");
    const bool madeApp = !firebase::Recorder().CallsNamed("DefaultInstance").empty();
    // DefaultInstance is called for Available alone. The provider still sends NewSession in the
    // other rounds, since it waits for the module to finish and not for a usable app.
    EXPECT_EQ(madeApp, c.status == firebase::DependencyStatus::Available);
  }
}

TEST_F(FirebaseTest, ACheckEndingWithoutAStatusLeavesTheModulePendingAndTheProviderCaching) {
  Settings(std::nullopt);
  Launch();
  // A successful check needs two frames until the provider is ready; thirty show that nothing
  // completes later either.
  Frames(30);
  EXPECT_EQ(Module().Status(), Status::Pending);
  EXPECT_FALSE(Provider().IsInitCompleted());
  EXPECT_EQ(Provider().CachedEvents().size(), 1u);
  EXPECT_EQ(LoggedEvents(), std::vector<Json>{});
  // Without a status the module neither finishes nor reports a failure of its own, so the
  // finalizing line and the provider's ready line must both be absent.
  EXPECT_EQ(log.Count("[TAVO] Finalized initialization for FirebaseWrapper"), 0u);
  EXPECT_EQ(log.Count("Firebase Analytics ready."), 0u);
  // The failed read surfaces as the library's error; nothing of ours claims success.
  EXPECT_TRUE(log.Contains(
      "[Firebase] The continuation of the dependency check threw: The dependency check ended without a result."));
  EXPECT_EQ(LinesStartingWith("[TAVO][FIR]"), Lines{"[TAVO][FIR] Initializing Firebase"});
}

}  // namespace
}  // namespace analytics_test
