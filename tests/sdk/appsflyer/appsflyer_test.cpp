// The AppsFlyer module and provider: the attribution settings, the conversion-data listener,
// the secret developer key, and events passed on exactly.
#include <algorithm>

#include <gtest/gtest.h>

#include "platform/appsflyer/appsflyer_stand_in.h"
#include "platform/common/call_recorder.h"
#include "sdk/appsflyer/af_initializer.h"
#include "tests/sdk/analytics/analytics_fixture.h"

namespace analytics_test {
namespace {

namespace appsflyer = platform::appsflyer;

class AppsFlyerTest : public AnalyticsFixture {
 protected:
  // The content must be written before Launch, which starts the modules at once. The AFInitializer
  // template is left to the cases that need the module.
  AppsFlyerTest() {
    WriteInitializer("AnalyticsManager", "AnalyticsManager");
    WriteProvider("AFAnalyticsProvider", "AFAnalyticsProvider");
  }
  static std::vector<Json> SentEvents() { return Calls(appsflyer::Recorder().CallsNamed("SendEvent")); }
};

TEST_F(AppsFlyerTest, EventsKeepTheirNamesAndKeysExactlyAndLoseTheirValue) {
  Launch();  // no AppsFlyer module: the provider sends all the same
  // Start-up has already sent its own NewSession event through the provider; clearing leaves just
  // the two events below.
  appsflyer::Recorder().Clear();
  tavo::TavoCore::AnalyticsManager().LogEvent(
      Event("level start-1", {{"level-index", "Level 1"}, {"user-id", "u-7"}}, 2.5f));
  tavo::TavoCore::AnalyticsManager().LogEvent(EventWithoutParameters("tutorial-done", 1.0f));
  // The values 2.5 and 1.0 appear nowhere in the record. An event without a parameter map is
  // recorded with null, not with an empty object.
  EXPECT_EQ(SentEvents(), (std::vector<Json>{
                              {{"call", "SendEvent"}, {"name", "level start-1"},
                               {"values", {{"level-index", "Level 1"}, {"user-id", "u-7"}}}},
                              {{"call", "SendEvent"}, {"name", "tutorial-done"}, {"values", nullptr}},
                          }));
}

TEST_F(AppsFlyerTest, TheConfigurationSetsUpTheLibraryAndTheKeyNeverShows) {
  constexpr const char* kKey = "k3y-Secret-0123456789";
  // These values differ from those in the configuration, so finding "id42" later proves that the
  // configuration won over the template.
  WriteInitializer("AFInitializer", "AFInitializer", R"({"devKey": "editor-key", "appID": "editor-app"})");
  Write("resources/TavoConfigs/AttributionConfiguration.json",
        std::string(R"({"type": "AttributionConfiguration", "fields": {"_appsFlyerAppID": "id42", "_appsFlyerDevKey": ")") +
            kKey + R"(", "_isDebug": true, "_getConversionData": true}})");
  // Without the file, ReadRecord would return an empty list and the search for the key at the end
  // would pass without looking at anything.
  Launch(true);  // records also to the file

  auto& module = Module<tavo::AFInitializer>("AFInitializer");
  EXPECT_EQ(module.Status(), Status::Finished);  // inside its start call
  EXPECT_EQ(module.appID, "id42");
  EXPECT_TRUE(module.isDebug);
  const std::vector<Json> calls = Calls(appsflyer::Recorder().Records());
  // Guards the indexing below. Only the first three calls are pinned, in order: debug flag,
  // set-up, start.
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0], (Json{{"call", "SetIsDebug"}, {"isDebug", true}}));
  EXPECT_EQ(calls[1]["call"], "InitSDK");
  EXPECT_EQ(calls[1]["appId"], "id42");
  EXPECT_EQ(calls[1]["listener"], true);
  // The record has a devKey entry, but not the key itself; what stands there instead is left open.
  EXPECT_NE(calls[1]["devKey"], kKey);
  EXPECT_EQ(calls[2], (Json{{"call", "StartSDK"}}));

  Frames(1);  // the conversion data arrives through the listener
  EXPECT_TRUE(log.Contains("[AppsFlyer] didReceiveConversionData: {\"af_status\":\"Organic\",\"is_first_launch\":true}"));
  EXPECT_EQ(appsflyer::Recorder().CallsNamed("CallbackStringToDictionary").size(), 1u);

  // Neither the log (debug on) nor the record file holds the key.
  for (const std::string& line : log.Lines()) EXPECT_EQ(line.find(kKey), std::string::npos) << line;
  for (const Json& line : ReadRecord("appsflyer")) EXPECT_EQ(line.dump().find(kKey), std::string::npos) << line.dump();
}

// A missing configuration is logged as an error but does not stop the module: it goes on to
// InitSDK with the fields of its template.
TEST_F(AppsFlyerTest, WithoutAConfigurationTheContentValuesAreUsed) {
  WriteInitializer("AFInitializer", "AFInitializer",
                   R"({"devKey": "editor-key", "appID": "editor-app", "getConversionData": false})");
  Launch();
  const Lines errors = log.Lines(engine::LogLevel::Error);
  EXPECT_NE(std::find(errors.begin(), errors.end(),
                      "No attribution configuration is found in the project. Please create one under the path "
                      "\"Resources/TavoConfigs\" with the default name."),
            errors.end());
  ASSERT_EQ(appsflyer::Recorder().CallsNamed("InitSDK").size(), 1u);
  const Json init = appsflyer::Recorder().CallsNamed("InitSDK")[0];
  EXPECT_EQ(init["appId"], "editor-app");
  // Follows from getConversionData being false in the template.
  EXPECT_EQ(init["listener"], false);
  // With a listener the conversion data arrives after a single frame, so five frames give an
  // unwanted callback ample time to show up.
  Frames(5);  // no listener: no callback ever
  EXPECT_TRUE(appsflyer::Recorder().CallsNamed("AFLog").empty());
}

}  // namespace
}  // namespace analytics_test
