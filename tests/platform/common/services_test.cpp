#include "platform/common/services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "platform/appsflyer/apps_flyer.h"
#include "platform/appsflyer/appsflyer_stand_in.h"
#include "platform/common/call_recorder.h"
#include "platform/facebook/facebook_stand_in.h"
#include "platform/facebook/fb.h"
#include "platform/firebase/firebase_analytics.h"
#include "platform/firebase/firebase_stand_in.h"
#include "platform/gameanalytics/game_analytics.h"
#include "platform/gameanalytics/gameanalytics_stand_in.h"
#include "tests/platform/service_test.h"

namespace platform {
namespace {

using ServicesTest = platform::testing::ServiceTest;

// Builds the deeply nested JSON below, where opening and closing parts are repeated the same
// number of times.
std::string Repeat(std::string_view text, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

TEST_F(ServicesTest, EachServiceAppendsToItsOwnFile) {
  // The folder is made by hand because the earlier record has to exist before ConfigureServices
  // opens the files.
  std::filesystem::create_directories(dataDir_ / "services");
  std::ofstream(dataDir_ / "services" / "firebase.jsonl") << "{\"from\":\"an earlier run\"}\n";
  ConfigureServices(engine_, dataDir_);
  // Moves the engine to frame 3, so the recorded frame number differs from the 0 an unbound
  // recorder would give.
  RunFrames(3);
  firebase::FirebaseAnalytics::LogEvent("NewSession",
                                        std::vector<firebase::Parameter>{{"sessionCount", "1"}, {"sessionTime", "0"}});
  facebook::FB::ActivateApp();
  appsflyer::AppsFlyer::SendEvent("NewSession", std::nullopt);
  gameanalytics::GameAnalytics::NewDesignEvent("NewSession:1:0");

  const auto firebaseLines = ReadRecord("firebase");
  // The old line plus one new one: opening the file for a new launch must append and not truncate.
  ASSERT_EQ(firebaseLines.size(), 2u);
  EXPECT_EQ(firebaseLines[0].dump(), R"({"from":"an earlier run"})") << "what the file held stays";
  // Parameters are recorded as a list of name and value pairs, not as an object, so their order is
  // kept. The launch is 1, as no launch count was stored in this data directory.
  EXPECT_EQ(firebaseLines[1].dump(),
            R"({"launch":1,"seq":1,"frame":3,"call":"LogEvent","name":"NewSession","parameters":)"
            R"([{"name":"sessionCount","value":"1"},{"name":"sessionTime","value":"0"}]})");
  EXPECT_EQ(ReadRecord("facebook").at(0)["call"], "ActivateApp");
  EXPECT_EQ(ReadRecord("appsflyer").at(0)["call"], "SendEvent");
  EXPECT_EQ(ReadRecord("gameanalytics").at(0)["eventId"], "NewSession:1:0");

  // From here the recorder is detached from its file, so the next event must leave the record at
  // two lines.
  ResetServices();
  firebase::FirebaseAnalytics::LogEvent("AfterReset");
  EXPECT_EQ(ReadRecord("firebase").size(), 2u) << "a reset stops writing";
  // Two LogEvent calls were made but one is listed, so the reset also emptied the memory of what
  // came before it.
  EXPECT_EQ(firebase::Recorder().Calls(), std::vector<std::string>{"LogEvent"}) << "but still records in memory";
}

TEST_F(ServicesTest, ServicesJsonSetsEveryStandIn) {
  // Nearly every value differs from its default, so a key that was read but not applied would
  // show. The empty "gameanalytics" section is accepted too.
  WriteServicesJson(R"({
    "firebase": {"dependencyStatus": "no result", "checkDelayFrames": 4, "crashlyticsCollectionEnabled": false},
    "facebook": {"initDelayFrames": 2, "initSucceeds": false, "initializedAtStart": false,
                 "visibilityChanges": [{"afterFrames": 1, "isGameShown": false}, {"isGameShown": true}]},
    "appsflyer": {"deliverConversionData": true, "conversionDataDelayFrames": 3,
                  "conversionData": {"af_status": "Non-organic", "campaign": "spring"},
                  "conversionDataError": null, "appOpenAttribution": {"link": "l"}, "appOpenAttributionError": "x"},
    "gameanalytics": {}
  })");
  engine::CaptureLog log;
  ConfigureServices(engine_, dataDir_);
  // Checked first, because a single fault would leave all services on their defaults and make the
  // checks below fail for a less obvious reason.
  EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());

  // The text "no result" stands for a check that yields no status, held as an empty optional and
  // not as one of the statuses.
  EXPECT_EQ(firebase::Settings().dependencyStatus, std::nullopt);
  EXPECT_EQ(firebase::Settings().checkDelayFrames, 4);
  EXPECT_FALSE(firebase::Settings().crashlyticsCollectionEnabled);
  EXPECT_EQ(facebook::Settings().initDelayFrames, 2);
  EXPECT_FALSE(facebook::Settings().initSucceeds);
  ASSERT_EQ(facebook::Settings().visibilityChanges.size(), 2u);
  // The second change gives no afterFrames, which then counts as 0; isGameShown, in contrast, must
  // be given.
  EXPECT_EQ(facebook::Settings().visibilityChanges[1].afterFrames, 0);
  EXPECT_TRUE(facebook::Settings().visibilityChanges[1].isGameShown);
  EXPECT_EQ(appsflyer::Settings().conversionDataDelayFrames, 3);
  // The object from the file is kept as compact JSON text, the form in which a listener receives
  // it.
  EXPECT_EQ(appsflyer::Settings().conversionData, R"({"af_status":"Non-organic","campaign":"spring"})");
  // An explicit null is accepted and means that no error is set, the same as leaving the key out.
  EXPECT_EQ(appsflyer::Settings().conversionDataError, std::nullopt);
  EXPECT_EQ(appsflyer::Settings().appOpenAttribution, R"({"link":"l"})");
  EXPECT_EQ(appsflyer::Settings().appOpenAttributionError, "x");
}

TEST_F(ServicesTest, ABadServicesJsonIsReportedWithItsPathAndNotUsedAtAll) {
  // One services.json text and the faults it must produce, in the order they are logged. The text
  // is a bare pointer, so strings built at run time must outlive the list of cases.
  struct Case {
    const char* text;
    std::vector<std::string> faults;  // what follows "[SERVICES] <file>: "
  };
  // 100000 nested objects, far past the limit of 512 levels that the expected message names. The
  // brackets balance, so depth is the only thing wrong with it.
  const std::string deepConversionData =
      R"({"appsflyer": {"conversionData": )" + Repeat(R"({"a": )", 100000) + "1" + Repeat("}", 100000) + "}}";
  const std::string hugeText = R"({"firebase": {"dependencyStatus": "\n)" + std::string(100001, 'x') + R"("}})";
  // The text never closes its quote. It has 14 characters up to and including the quote, then
  // 100000 y's, so the parser reports the end at column 100015.
  const std::string unterminated = R"({"firebase": ")" + std::string(100000, 'y');
  // A text that does not parse gives one fault, while a parsed one has all its faults gathered.
  // Within a section unknown keys come first: "rotate" is reported before "maxFileBytes", although
  // it stands after it in the text. Each fault starts with the path of the value, with list items
  // by index, as in $.facebook.visibilityChanges[1].
  const std::vector<Case> cases = {
      {R"({"firebase": {"checkDelayFrames": 2,}})",
       {"$: not valid JSON: parse error at line 1, column 37: syntax error while parsing object key - "
        "unexpected '}'; expected string literal"}},
      {"", {"$: not valid JSON: parse error at line 1, column 1: syntax error while parsing value - "
            "unexpected end of input; expected '[', '{', or a literal"}},
      {"[1]", {"$: expected an object, found a list"}},
      {R"({"firebase": {"checkDelayFrames": 2}, "facebok": {}})",
       {"$.facebok: unknown key; expected one of firebase, facebook, appsflyer, gameanalytics, records"}},
      {R"({"records": {"maxFileBytes": 10, "rotate": true}})",
       {"$.records.rotate: unknown key; expected one of maxFileBytes",
        "$.records.maxFileBytes: expected a whole number from 1024 to 2147483647, found the number 10"}},
      {R"({"firebase": {"dependencyStatus": "Missing", "checkDelayFrames": "2", "delay": 1}})",
       {"$.firebase.delay: unknown key; expected one of dependencyStatus, checkDelayFrames, crashlyticsCollectionEnabled",
        "$.firebase.dependencyStatus: expected one of Available, UnavailableDisabled, UnavailableInvalid, "
        "UnavailableMissing, UnavailablePermission, UnavailableUpdating, UnavailableUpdateRequired, UnavailableOther, "
        "or \"no result\", found the text \"Missing\"",
        "$.firebase.checkDelayFrames: expected a whole number from 0 to 1000000, found the text \"2\""}},
      {R"({"firebase": {"checkDelayFrames": -1, "crashlyticsCollectionEnabled": 1}})",
       {"$.firebase.checkDelayFrames: expected a whole number from 0 to 1000000, found the number -1",
        "$.firebase.crashlyticsCollectionEnabled: expected true or false, found the number 1"}},
      {R"({"facebook": {"initDelayFrames": 1.5, "visibilityChanges": [{"afterFrames": 1}, 3]}})",
       {"$.facebook.initDelayFrames: expected a whole number from 0 to 1000000, found the number 1.5",
        "$.facebook.visibilityChanges[0]: missing key isGameShown (true or false)",
        "$.facebook.visibilityChanges[1]: expected an object, found the number 3"}},
      {R"({"facebook": {"visibilityChanges": {"afterFrames": 1}}})",
       {"$.facebook.visibilityChanges: expected a list of {\"afterFrames\": n, \"isGameShown\": true or false}, "
        "found an object"}},
      {R"({"appsflyer": {"conversionData": "af_status=Organic", "conversionDataError": false}})",
       {"$.appsflyer.conversionData: expected an object or null, found the text \"af_status=Organic\"",
        "$.appsflyer.conversionDataError: expected a text or null, found false"}},
      {R"({"gameanalytics": {"key": "x"}, "appsflyer": 3})",
       {"$.gameanalytics.key: unknown key; this section takes no keys", "$.appsflyer: expected an object, found the number 3"}},
      // Nesting is refused before parsing: a value this deep would exhaust the stack when dumped.
      {deepConversionData.c_str(), {"$: not valid JSON: nested deeper than 512 levels"}},
      {R"({"records": {"maxFileBytes": 1e400}})", {"$: not valid JSON: number overflow parsing '1e400'"}},
      {unterminated.c_str(),
       {"$: not valid JSON: parse error at line 1, column 100015: syntax error while parsing value - invalid string: "
        "missing closing quote; last read: '\"" + std::string(175, 'y') + "... (100126 bytes)"}},
      // Text from the file is quoted short, control characters escaped.
      {hugeText.c_str(),
       {"$.firebase.dependencyStatus: expected one of Available, UnavailableDisabled, UnavailableInvalid, "
        "UnavailableMissing, UnavailablePermission, UnavailableUpdating, UnavailableUpdateRequired, UnavailableOther, "
        "or \"no result\", found the text \"\\u000A" + std::string(79, 'x') + "... (100002 bytes)\""}},
  };
  const std::string file = (dataDir_ / "services.json").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case overwrites the same file, and ConfigureServices reads it afresh.
    WriteServicesJson(c.text);
    // Whatever the bad file held, nothing of it is used.
    firebase::SetSettings({.dependencyStatus = firebase::DependencyStatus::UnavailableOther, .checkDelayFrames = 9});
    // Made anew for each case, so the comparison below sees only the errors of this one.
    engine::CaptureLog log;
    ConfigureServices(engine_, dataDir_);

    std::vector<std::string> expected;
    for (const std::string& fault : c.faults) expected.push_back("[SERVICES] " + file + ": " + fault);
    // After the separate faults one closing line says that the whole file is ignored, however many
    // faults there were.
    expected.push_back("[SERVICES] " + file +
                       " is not used: every service stand-in keeps its defaults (everything succeeds promptly).");
    // The lists are compared whole, so an extra, missing or reordered error fails the case.
    EXPECT_EQ(log.Lines(engine::LogLevel::Error), expected);
    // The status was set to UnavailableOther and the delay to 9 just before, so these values prove
    // that defaults were put back and not merely left alone.
    EXPECT_EQ(firebase::Settings().dependencyStatus, firebase::DependencyStatus::Available);
    // The case with the misspelt "facebok" has a valid delay of 2 beside it; 0 here shows that the
    // good part of a bad file is dropped as well.
    EXPECT_EQ(firebase::Settings().checkDelayFrames, 0);
    EXPECT_TRUE(facebook::Settings().initSucceeds);
    EXPECT_TRUE(facebook::Settings().visibilityChanges.empty());
    EXPECT_EQ(appsflyer::Settings().conversionDataDelayFrames, 0);
  }
}

TEST_F(ServicesTest, WithoutServicesJsonTheDefaultsApplyAndEverythingSucceedsPromptly) {
  engine::CaptureLog log;
  ConfigureServices(engine_, dataDir_);
  EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
  // A missing file is normal: it is mentioned once in the log, but not as an error.
  EXPECT_EQ(log.Count("[SERVICES] No " + (dataDir_ / "services.json").string()), 1u);
  bool initialized = false;
  // The callback asks for the state from inside, so the state must already be set when it runs. It
  // refers to a local variable, which is still alive when the frame below runs it.
  facebook::FB::Init([&] { initialized = facebook::FB::IsInitialized(); }, nullptr);
  // One frame is enough for a default delay of 0, since completion comes on the frame after the
  // call.
  RunFrames(1);
  EXPECT_TRUE(initialized);
}

}  // namespace
}  // namespace platform
