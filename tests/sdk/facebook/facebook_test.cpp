// The Facebook module and provider: the cache until the library is initialized, the consent
// answer in either order, the visibility callback, an already initialized library and a
// failed init.
#include <gtest/gtest.h>

#include "platform/common/call_recorder.h"
#include "platform/facebook/facebook_stand_in.h"
#include "sdk/facebook/facebook_analytics_provider.h"
#include "sdk/facebook/facebook_initializer.h"
#include "tests/sdk/analytics/analytics_fixture.h"

namespace analytics_test {
namespace {

namespace facebook = platform::facebook;
using tavo::FacebookAnalyticsProvider;
using tavo::FacebookInitializer;

constexpr const char* kConsentLine = "[TAVO][FB] Setting Ad Tracking Enabled after consent.";

// The constructor names the modules and the provider. Each case sets the consent answer, and any
// library settings, before Launch(), so that both are in place when the modules start.
class FacebookTest : public AnalyticsFixture {
 protected:
  FacebookTest() {
    WriteInitializer("AnalyticsManager", "AnalyticsManager");
    WriteInitializer("FacebookInitializer", "FacebookInitializer");
    WriteProvider("FacebookAnalyticsProvider", "FacebookAnalyticsProvider");
  }
  FacebookInitializer& Module() { return AnalyticsFixture::Module<FacebookInitializer>("FacebookInitializer"); }
  FacebookAnalyticsProvider& Provider() {
    return ProviderOf<FacebookAnalyticsProvider>("FacebookAnalyticsProvider");
  }
  static std::vector<Json> AppEvents() { return Calls(facebook::Recorder().CallsNamed("LogAppEvent")); }
  // Counts the calls and ignores the flag they passed; the resulting flag is read separately
  // through AdvertiserTrackingEnabled().
  static size_t TrackingCalls() { return facebook::Recorder().CallsNamed("SetAdvertiserTrackingEnabled").size(); }
};

TEST_F(FacebookTest, EventsWaitForTheLibraryAndAnEventInTheGapOvertakesThem) {
  WriteConsent(true);
  Launch();
  EXPECT_EQ(Module().Status(), Status::Pending);
  EXPECT_FALSE(Provider().IsInitCompleted());
  // The one cached event is the NewSession logged at launch. It shows up last in the list below,
  // behind the two events logged after it.
  EXPECT_EQ(Provider().CachedEvents().size(), 1u);
  ASSERT_EQ(facebook::Recorder().CallsNamed("Init").size(), 1u);
  EXPECT_EQ(Call(facebook::Recorder().CallsNamed("Init")[0]), (Json{{"call", "Init"}, {"authResponse", nullptr}}));

  Frames(1);  // init completes at the end of this frame: the module finishes in its callback
  EXPECT_EQ(Module().Status(), Status::Finished);
  EXPECT_TRUE(Provider().IsInitCompleted());
  // The library is ready before the routine has seen it: this one goes out at once.
  tavo::TavoCore::AnalyticsManager().LogEvent(Event("level-start", {{"level", "Level 1"}}, 2.5f));
  tavo::TavoCore::AnalyticsManager().LogEvent(EventWithoutParameters("tutorial-done"));
  EXPECT_EQ(AppEvents().size(), 2u);

  // The provider's routine needs this further frame to see that the library is ready. It then
  // sends the one event left in the cache.
  Frames(1);
  EXPECT_EQ(LinesStartingWith("Facebook Analytics ready."), Lines{"Facebook Analytics ready. Cached Events: 1"});
  EXPECT_TRUE(Provider().CachedEvents().empty());
  // Names unchanged, Value always sent, no map for an event without parameters.
  EXPECT_EQ(AppEvents(), (std::vector<Json>{
                             {{"call", "LogAppEvent"}, {"name", "level-start"}, {"valueToSum", 2.5},
                              {"parameters", {{"level", "Level 1"}}}},
                             {{"call", "LogAppEvent"}, {"name", "tutorial-done"}, {"valueToSum", 0},
                              {"parameters", nullptr}},
                             {{"call", "LogAppEvent"}, {"name", "NewSession"}, {"valueToSum", 0},
                              {"parameters", {{"sessionCount", "1"}, {"sessionTime", "0"}}}},
                         }));
  // The whole call order matters: the module asks IsInitialized before Init and again before
  // ActivateApp, and the tracking flag is set before the first event goes out.
  EXPECT_EQ(facebook::Recorder().Calls(),
            (std::vector<std::string>{"IsInitialized", "Init", "IsInitialized", "ActivateApp",
                                      "SetAdvertiserTrackingEnabled", "LogAppEvent", "LogAppEvent", "LogAppEvent"}));
}

TEST_F(FacebookTest, AdvertiserTrackingFollowsTheConsentAnswerWhicheverComesFirst) {
  struct Case {
    const char* status;
    bool tracking;
  };
  // Authorized and Incompatible turn tracking on; the other three statuses leave it off.
  const Case cases[] = {{"Authorized", true},     {"Incompatible", true}, {"DeniedOrRestricted", false},
                        {"NotDetermined", false}, {"Other", false}};
  for (const Case& c : cases) {
    for (const bool consentFirst : {true, false}) {
      SCOPED_TRACE(std::string(c.status) + (consentFirst ? ", consent first" : ", init first"));
      // Ten rounds (five statuses, two orders) share one fixture. Without clearing the recorded
      // calls and the log, the counts of 0 and 1 below would include the rounds before.
      platform::ResetServices();
      log.Clear();
      // With false as the first argument the consent module stays unfinished until the case calls
      // Finish(), which puts the answer after the end of init.
      WriteConsent(consentFirst, c.status);
      Launch();
      Frames(1);  // init ends
      EXPECT_EQ(Module().Status(), Status::Finished);
      if (!consentFirst) {
        // Finished before the answer: nothing applied yet.
        EXPECT_EQ(log.Count(kConsentLine), 0u);
        EXPECT_EQ(TrackingCalls(), 0u);
        EXPECT_EQ(TestConsentModule().InitializedListeners(), 1u);
        TestConsentModule().Finish();
      }
      // The line is logged for each status, so it shows that the consent step ran. Whether
      // tracking was turned on is seen in the calls: a refused status makes no call at all, rather
      // than one that passes false.
      EXPECT_EQ(log.Count(kConsentLine), 1u);
      EXPECT_EQ(TrackingCalls(), c.tracking ? 1u : 0u);
      EXPECT_EQ(facebook::AdvertiserTrackingEnabled(), c.tracking);
      EXPECT_EQ(TestConsentModule().InitializedListeners(), 0u);  // applied once, listener gone
    }
  }
}

TEST_F(FacebookTest, TheVisibilityCallbackStopsAndRestartsGameTime) {
  WriteConsent(true);
  facebook::FacebookSettings settings;
  // The two changes are told apart by the frames run: after 3 frames the first has arrived and
  // game time stands at 0, after 5 the second has arrived as well.
  settings.visibilityChanges = {{2, false}, {4, true}};
  facebook::SetSettings(settings);
  Launch();
  // Starting from 0.5 shows what the restart does: the callback sets the scale to 1 and does not
  // bring back the value from before the stop.
  engine().time().SetTimeScale(0.5f);
  Frames(3);
  EXPECT_EQ(engine().time().TimeScale(), 0.0f);
  Frames(2);
  EXPECT_EQ(engine().time().TimeScale(), 1.0f);
}

TEST_F(FacebookTest, AnAlreadyInitializedLibraryFinishesTheModuleInsideItsStart) {
  WriteConsent(false);
  facebook::FacebookSettings settings;
  settings.initializedAtStart = true;
  facebook::SetSettings(settings);
  Launch();

  // No frame has run since Launch(), so the module must have finished within its own start and not
  // in a later callback.
  EXPECT_EQ(Module().Status(), Status::Finished);
  // Init is skipped for a library that is already up, yet the app activation that normally follows
  // it still happens once.
  EXPECT_TRUE(facebook::Recorder().CallsNamed("Init").empty());
  EXPECT_EQ(facebook::Recorder().CallsNamed("ActivateApp").size(), 1u);
  // Ready from the routine's first question: NewSession went out directly.
  EXPECT_EQ(LinesStartingWith("Facebook Analytics ready."), Lines{"Facebook Analytics ready. Cached Events: 0"});
  EXPECT_EQ(AppEvents().size(), 1u);
  // The consent answer is awaited, then applied.
  EXPECT_EQ(TrackingCalls(), 0u);
  TestConsentModule().Finish();
  EXPECT_EQ(TrackingCalls(), 1u);
}

TEST_F(FacebookTest, AFailedInitFinishesTheModuleWhileTheProviderKeepsCaching) {
  WriteConsent(false);
  facebook::FacebookSettings settings;
  settings.initSucceeds = false;
  facebook::SetSettings(settings);
  Launch();
  Frames(1);
  EXPECT_EQ(LinesStartingWith("Failed to Initialize"), Lines{"Failed to Initialize the Facebook SDK"});
  // Finished means that the module's start is over, not that the library works. The provider below
  // therefore can't take it as a sign that it may send.
  EXPECT_EQ(Module().Status(), Status::Finished);
  EXPECT_TRUE(facebook::Recorder().CallsNamed("ActivateApp").empty());

  TestConsentModule().Finish();  // the consent step never runs
  // Thirty frames go far beyond the two that a successful start takes, so the event still in the
  // cache is really held back and not just late.
  Frames(30);
  EXPECT_EQ(log.Count(kConsentLine), 0u);
  EXPECT_EQ(TrackingCalls(), 0u);
  EXPECT_EQ(Provider().CachedEvents().size(), 1u);
  EXPECT_TRUE(AppEvents().empty());
}

}  // namespace
}  // namespace analytics_test
