// The GameAnalytics module and provider: design event ids, and the module waiting for consent
// while the provider already sends.
#include <gtest/gtest.h>

#include "platform/common/call_recorder.h"
#include "platform/gameanalytics/gameanalytics_stand_in.h"
#include "sdk/gameanalytics/ga_analytics_provider.h"
#include "sdk/gameanalytics/ga_initializer.h"
#include "tests/sdk/analytics/analytics_fixture.h"

namespace analytics_test {
namespace {

namespace gameanalytics = platform::gameanalytics;

// The GA module is left out here, so the first case runs with a library that nobody initializes.
// The second case adds the module itself.
class GameAnalyticsTest : public AnalyticsFixture {
 protected:
  GameAnalyticsTest() {
    WriteInitializer("AnalyticsManager", "AnalyticsManager");
    WriteProvider("GAAnalyticsProvider", "GAAnalyticsProvider");
  }
  static std::vector<Json> DesignEvents() { return Calls(gameanalytics::Recorder().CallsNamed("NewDesignEvent")); }
};

TEST_F(GameAnalyticsTest, EachEventBecomesOneDesignEventWhoseIdCarriesTheValues) {
  struct Case {
    TavoAnalyticsEvent event;
    std::string id;
  };
  // The second row shows the rules together: the "user-id" parameter is left out, "Level 1" loses
  // its space and the tab in "a\tb" stays, giving "LevelStart:Level1:a\tb". An empty value still
  // adds its colon, and the space in the event name "Tutorial Done" is kept.
  const Case cases[] = {
      {Event("NewSession", {{"sessionCount", "3"}, {"sessionTime", "125.5"}}), "NewSession:3:125.5"},
      {Event("LevelStart", {{"user-id", "u 1"}, {"level", "Level 1"}, {"note", "a\tb"}}, 9.0f), "LevelStart:Level1:a\tb"},
      {Event("Empty", {{"a", ""}}), "Empty:"},
      {EventWithoutParameters("Tutorial Done", 2.5f), "Tutorial Done"},
  };
  Launch();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Drops the NewSession sent at launch and the event of the row before, so exactly one design
    // event is expected.
    gameanalytics::Recorder().Clear();
    tavo::TavoCore::AnalyticsManager().LogEvent(c.event);
    // The id only: no value goes with it.
    EXPECT_EQ(DesignEvents(), (std::vector<Json>{{{"call", "NewDesignEvent"}, {"eventId", c.id}, {"initialized", false}}}));
  }
}

TEST_F(GameAnalyticsTest, TheModuleWaitsForConsentWhileTheProviderSendsAtOnce) {
  WriteConsent(false);
  WriteInitializer("GAInitializer", "GAInitializer");
  Launch();
  auto& module = Module<tavo::GAInitializer>("GAInitializer");
  // The module has not even begun, whereas the provider reports ready and has already sent
  // NewSession without it.
  EXPECT_EQ(module.Status(), Status::NotStarted);
  EXPECT_TRUE(ProviderOf<tavo::GAAnalyticsProvider>("GAAnalyticsProvider").IsInitCompleted());
  EXPECT_EQ(gameanalytics::Recorder().Calls(), std::vector<std::string>{"NewDesignEvent"});
  EXPECT_EQ(DesignEvents()[0]["eventId"], "NewSession:1:0");

  // No frame runs after this call: the module starts and finishes while the consent module's
  // finish is being handled.
  TestConsentModule().Finish();
  EXPECT_EQ(module.Status(), Status::Finished);
  EXPECT_TRUE(gameanalytics::IsInitialized());
  // The three are AnalyticsManager, GAInitializer and the consent module.
  EXPECT_TRUE(log.Contains("[TAVO] All modules are initialized. Module Count: 3"));
  tavo::TavoCore::AnalyticsManager().LogEvent(EventWithoutParameters("After"));
  EXPECT_EQ(gameanalytics::Recorder().Calls(), (std::vector<std::string>{"NewDesignEvent", "Initialize", "NewDesignEvent"}));
  // The record carries the "initialized" key for an event sent before Initialize and omits it
  // afterwards, so its absence shows that the second event came after it.
  EXPECT_FALSE(DesignEvents()[1].contains("initialized"));
}

}  // namespace
}  // namespace analytics_test
