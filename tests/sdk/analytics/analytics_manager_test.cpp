// The analytics manager: gathering the providers, the fan-out order and its sending lines, and
// a provider that throws.
#include <algorithm>

#include <gtest/gtest.h>

#include "platform/appsflyer/appsflyer_stand_in.h"
#include "platform/common/call_recorder.h"
#include "platform/facebook/facebook_stand_in.h"
#include "platform/firebase/firebase_stand_in.h"
#include "platform/gameanalytics/gameanalytics_stand_in.h"
#include "tests/sdk/analytics/analytics_fixture.h"

namespace analytics_test {
namespace {

class AnalyticsManagerTest : public AnalyticsFixture {};

TEST_F(AnalyticsManagerTest, NewSessionGoesToTheFourProvidersInFileNameOrder) {
  CopyProjectContent("resources/AnalyticsProviders");
  WriteInitializer("AnalyticsManager", "AnalyticsManager");  // no service modules: nothing gets ready late
  Launch();

  EXPECT_EQ(&tavo::TavoCore::AnalyticsManager(), static_cast<tavo::IAnalyticsManager*>(&Manager()));
  EXPECT_TRUE(Manager().IsInitalized());
  EXPECT_EQ(Manager().Status(), Status::Finished);
  EXPECT_EQ(LinesStartingWith("[ANALYTICS] "),
            (Lines{"[ANALYTICS] Found analytics provider: FirebaseAnalyticsProvider (tavo::FirebaseAnalyticsProvider)",
                   "[ANALYTICS] Found analytics provider: FacebookAnalyticsProvider (tavo::FacebookAnalyticsProvider)",
                   "[ANALYTICS] Found analytics provider: AFAnalyticsProvider (tavo::AFAnalyticsProvider)",
                   "[ANALYTICS] Found analytics provider: GAAnalyticsProvider (tavo::GAAnalyticsProvider)"}));
  EXPECT_EQ(LinesStartingWith("Sending "),
            (Lines{"Sending NewSession to the provider FirebaseAnalyticsProvider(Clone)",
                   "Sending NewSession to the provider FacebookAnalyticsProvider(Clone)",
                   "Sending NewSession to the provider AFAnalyticsProvider(Clone)",
                   "Sending NewSession to the provider GAAnalyticsProvider(Clone)"}));
  // The manager's own lines come before any provider's.
  const Lines lines = log.Lines();
  EXPECT_LT(std::find(lines.begin(), lines.end(), "Actual Analytics Manager initialized."),
            std::find(lines.begin(), lines.end(), "[PROVIDER] Firebase Init Started"));

  // AppsFlyer and GameAnalytics send at once; Firebase and Facebook hold it for their services.
  EXPECT_EQ(platform::appsflyer::Recorder().CallsNamed("SendEvent").size(), 1u);
  EXPECT_EQ(platform::gameanalytics::Recorder().CallsNamed("NewDesignEvent").size(), 1u);
  EXPECT_TRUE(platform::firebase::Recorder().CallsNamed("LogEvent").empty());
  EXPECT_TRUE(platform::facebook::Recorder().CallsNamed("LogAppEvent").empty());
}

TEST_F(AnalyticsManagerTest, AProviderThatThrowsStopsThatEventsFanOut) {
  WriteProvider("1_First", "TestProvider");
  WriteProvider("2_Broken", "TestProvider", R"({"throws": true})");
  WriteProvider("3_Last", "TestProvider");
  StartEngine();
  // Outside a bootstrap, so that the start-up's own event does not meet the broken provider.
  auto& manager = engine().CreateObject("Analytics").AddComponent<tavo::AnalyticsManager>();
  EXPECT_FALSE(manager.IsInitalized());
  int initialized = 0;
  manager.AddInitialized([&] { ++initialized; });
  manager.Initialize();
  EXPECT_TRUE(manager.IsInitalized());
  EXPECT_EQ(initialized, 1);
  ASSERT_EQ(manager.Providers().size(), 3u);
  log.Clear();

  EXPECT_THROW(manager.LogEvent(EventWithoutParameters("LevelEnd", 2.5f)), std::runtime_error);
  EXPECT_EQ(log.Lines(), (Lines{"Sending LevelEnd to the provider 1_First(Clone)",
                                "Sending LevelEnd to the provider 2_Broken(Clone)"}));
  auto& first = dynamic_cast<TestProvider&>(*manager.Providers()[0]);
  auto& last = dynamic_cast<TestProvider&>(*manager.Providers()[2]);
  ASSERT_EQ(first.events.size(), 1u);
  EXPECT_EQ(first.events[0].EventId, "LevelEnd");
  EXPECT_EQ(first.events[0].Value, 2.5f);
  EXPECT_EQ(first.events[0].Parameters, nullptr);  // passed on unchanged: no map made up
  EXPECT_TRUE(last.events.empty());

  // The next event meets the same order, and the same stop.
  EXPECT_THROW(manager.LogEvent(Event("LevelStart", {{"level", "2"}})), std::runtime_error);
  EXPECT_EQ(first.events.size(), 2u);
  EXPECT_TRUE(last.events.empty());
}

}  // namespace
}  // namespace analytics_test
