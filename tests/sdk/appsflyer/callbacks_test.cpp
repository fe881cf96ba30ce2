// The AppsFlyer module as the library's conversion-data listener: each of the four callbacks
// logs its method name and text through the library's log helper, and only the two that carry
// data have them parsed.
#include <gtest/gtest.h>

#include "platform/appsflyer/appsflyer_stand_in.h"
#include "platform/common/call_recorder.h"
#include "sdk/appsflyer/af_initializer.h"
#include "tests/sdk/analytics/analytics_fixture.h"

namespace analytics_test {
namespace {

namespace appsflyer = platform::appsflyer;

struct CallbackCase {
  const char* name;
  appsflyer::AppsFlyerSettings settings;
  Lines logLines;        // the "[AppsFlyer] " lines, in order
  Lines parsedTexts;     // what was handed to the library's parser, in order
};

class AppsFlyerCallbackTest : public AnalyticsFixture, public ::testing::WithParamInterface<CallbackCase> {};

TEST_P(AppsFlyerCallbackTest, EachCallbackLogsThroughTheHelperAndOnlyDataIsParsed) {
  const CallbackCase& c = GetParam();
  WriteInitializer("AFInitializer", "AFInitializer",
                   R"({"devKey": "key", "appID": "app", "getConversionData": true})");
  appsflyer::SetSettings(c.settings);
  Launch();
  Frames(2);

  EXPECT_EQ(LinesStartingWith("[AppsFlyer] "), c.logLines);
  Lines parsed;
  for (const Json& call : appsflyer::Recorder().CallsNamed("CallbackStringToDictionary")) {
    parsed.push_back(call["text"].get<std::string>());
  }
  EXPECT_EQ(parsed, c.parsedTexts);
}

appsflyer::AppsFlyerSettings Failures() {
  appsflyer::AppsFlyerSettings s;
  s.conversionDataError = "network timeout";
  s.appOpenAttributionError = "no deep link";
  return s;
}
appsflyer::AppsFlyerSettings DataAndAppOpen() {
  appsflyer::AppsFlyerSettings s;
  s.conversionData = R"({"af_status":"Non-organic"})";
  s.appOpenAttribution = R"({"link":"https://x.test/a"})";
  return s;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, AppsFlyerCallbackTest, ::testing::Values(
    CallbackCase{"BothFail", Failures(),
                 {"[AppsFlyer] didReceiveConversionDataWithError: network timeout",
                  "[AppsFlyer] onAppOpenAttributionFailure: no deep link"},
                 {}},
    CallbackCase{"BothDeliver", DataAndAppOpen(),
                 {"[AppsFlyer] didReceiveConversionData: {\"af_status\":\"Non-organic\"}",
                  "[AppsFlyer] onAppOpenAttribution: {\"link\":\"https://x.test/a\"}"},
                 {"{\"af_status\":\"Non-organic\"}", "{\"link\":\"https://x.test/a\"}"}}),
    [](const auto& p) { return std::string(p.param.name); });
// clang-format on

}  // namespace
}  // namespace analytics_test
