/*
 * Drives the AppsFlyer calls through the shared service fixture and checks what comes back to a
 * listener, what the recorder and log keep, and how callback text is parsed. InitSDK hands over
 * the listener and StartSDK schedules the delivery. The callbacks then run only as RunFrames
 * advances the engine, so tests compare frame numbers instead of waiting for real time. Calls are
 * read back through Recorder(), in memory or, once ConfigureServices has run, from the file under
 * the data directory.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "platform/appsflyer/apps_flyer.h"
#include "platform/appsflyer/appsflyer_stand_in.h"
#include "platform/appsflyer/conversion_data_listener.h"
#include "platform/appsflyer/sha256.h"
#include "platform/common/call_recorder.h"
#include "tests/platform/service_test.h"

namespace platform::appsflyer {
namespace {

using AppsFlyerTest = platform::testing::ServiceTest;

// Keeps one entry in calls and one in frames for each callback, at matching positions. It holds a
// reference to the fixture, so it must not outlive the test that made it.
class RecordingListener : public ConversionDataListener {
 public:
  explicit RecordingListener(platform::testing::ServiceTest& test) : test_(test) {}
  void OnConversionDataReceived(const std::string& data) override { Note("received", data); }
  void OnConversionDataFailed(const std::string& error) override { Note("failed", error); }
  void OnAppOpenAttribution(const std::string& data) override { Note("app open", data); }
  void OnAppOpenAttributionFailed(const std::string& error) override { Note("app open failed", error); }

  std::vector<std::string> calls;
  std::vector<int64_t> frames;
  // Starts true and can only turn false, so one callback on a wrong thread is remembered. It also
  // stays true when no callback came, which lets the "not delivered" case pass the same check.
  bool allOnMainThread = true;

 private:
  // Joins the kind of callback and its text with a space: an error "no link" for app open becomes
  // "app open failed no link", the form the expected lists use.
  void Note(const std::string& what, const std::string& text) {
    calls.push_back(what + " " + text);
    frames.push_back(test_.Frame());
    allOnMainThread = allOnMainThread && test_.OnMainThread();
  }
  platform::testing::ServiceTest& test_;
};

TEST_F(AppsFlyerTest, ConversionDataReachesTheListenerAfterStart) {
  struct Case {
    const char* name;
    AppsFlyerSettings settings;
    std::vector<std::string> expected;
  };
  // Fields not named in a row keep their defaults. A configured error takes the place of the data
  // callback, and app open is reported only when its data or its error is set.
  const std::vector<Case> cases = {
      {"defaults", {}, {R"(received {"af_status":"Organic","is_first_launch":true})"}},
      {"data and app open after 2 frames",
       {.conversionDataDelayFrames = 2,
        .conversionData = R"({"af_status":"Non-organic","media_source":"ads"})",
        .appOpenAttribution = R"({"link":"x"})"},
       {R"(received {"af_status":"Non-organic","media_source":"ads"})", R"(app open {"link":"x"})"}},
      {"failures",
       {.conversionDataError = "network down", .appOpenAttributionError = "no link"},
       {"failed network down", "app open failed no link"}},
      {"not delivered", {.deliverConversionData = false}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    SetSettings(c.settings);
    RecordingListener listener(*this);
    AppsFlyer::InitSDK("key", "app", &listener);
    // With no delay a delivery takes one frame, so two frames would expose one that InitSDK had
    // wrongly scheduled by itself.
    RunFrames(2);
    EXPECT_TRUE(listener.calls.empty()) << "nothing before start";
    const int64_t startedOn = Frame();
    AppsFlyer::StartSDK();
    EXPECT_TRUE(listener.calls.empty()) << "never inside the start call";
    // The longest delay here is 2, delivered three frames after the start; the frames left over
    // would show a second delivery.
    RunFrames(6);
    EXPECT_EQ(listener.calls, c.expected);
    EXPECT_TRUE(listener.allOnMainThread);
    // Delivery comes on the next frame plus the delay: started on frame 2 with a delay of 2, both
    // callbacks must carry frame 5. With no callbacks the loop checks nothing, and the comparison
    // with expected covers that case.
    for (int64_t frame : listener.frames) EXPECT_EQ(frame, startedOn + 1 + c.settings.conversionDataDelayFrames);
  }
}

TEST_F(AppsFlyerTest, WithoutAListenerOrOnceItIsGoneNothingIsCalledBack) {
  AppsFlyer::InitSDK("key", "app", nullptr);
  AppsFlyer::StartSDK();
  RunFrames(3);
  auto listener = std::make_unique<RecordingListener>(*this);
  AppsFlyer::InitSDK("key", "app", listener.get());
  AppsFlyer::StartSDK();
  listener.reset();  // destroyed before the delivery: the library forgets it
  RunFrames(3);
  // Callback lines carry a "callback" key where call lines carry "call", so its absence shows that
  // neither start delivered anything.
  for (const auto& line : Recorder().Records()) EXPECT_FALSE(line.contains("callback")) << line.dump();
  // The record holds only whether a listener was given, and the two entries follow the order of
  // the two InitSDK calls.
  EXPECT_EQ(Recorder().CallsNamed("InitSDK")[0]["listener"], false);
  EXPECT_EQ(Recorder().CallsNamed("InitSDK")[1]["listener"], true);
}

TEST_F(AppsFlyerTest, TheDeveloperKeyNeverReachesTheRecordOrTheLog) {
  const std::string devKey = "Zq8xSECRETdevKEY42";
  // Turns on writing to disk, so that the file can be searched for the key as well as the memory
  // and the log.
  platform::ConfigureServices(engine_, dataDir_);
  engine::CaptureLog log;
  RecordingListener listener(*this);
  AppsFlyer::SetIsDebug(true);  // debug mode logs every call
  AppsFlyer::InitSDK(devKey, "id123", &listener);
  AppsFlyer::StartSDK();
  RunFrames(2);
  AppsFlyer::SendEvent("NewSession", EventValues{{"sessionCount", "1"}});

  const auto init = Recorder().CallsNamed("InitSDK");
  ASSERT_EQ(init.size(), 1u);
  EXPECT_EQ(init[0]["devKey"], SecretFingerprint(devKey));
  EXPECT_EQ(init[0]["appId"], "id123");
  EXPECT_GT(log.Count("[AppsFlyer] debug: InitSDK"), 0u);
  for (const std::string& line : log.Lines()) EXPECT_EQ(line.find(devKey), std::string::npos) << line;
  const std::string file = ReadFile(dataDir_ / "services" / "appsflyer.jsonl");
  // Finding the fingerprint first proves that the InitSDK line reached the file; otherwise the two
  // searches below would pass on an empty file.
  EXPECT_NE(file.find(SecretFingerprint(devKey)), std::string::npos);
  EXPECT_EQ(file.find(devKey), std::string::npos);
  // Catches a key that was merely cut short, which the search for the whole key would miss.
  EXPECT_EQ(file.find(devKey.substr(0, 8)), std::string::npos);
}

TEST_F(AppsFlyerTest, EventsKeepNamesAndKeysExactly) {
  AppsFlyer::SendEvent("level-start now", EventValues{{"level-index", "3 4"}, {"a", "b"}});
  AppsFlyer::SendEvent("Bare", std::nullopt);
  const auto sent = Recorder().CallsNamed("SendEvent");
  ASSERT_EQ(sent.size(), 2u);
  // The full line is compared, so key order counts: "level-index" stays ahead of "a", as passed
  // and not sorted. The launch is 0 because ConfigureServices has not run.
  EXPECT_EQ(sent[0].dump(), R"({"launch":0,"seq":1,"frame":0,"call":"SendEvent","name":"level-start now","values":{"level-index":"3 4","a":"b"}})");
  EXPECT_TRUE(sent[1]["values"].is_null());
}

TEST_F(AppsFlyerTest, LogHelperAndCallbackParsing) {
  engine::CaptureLog log;
  AppsFlyer::AFLog("didReceiveConversionData", R"({"af_status":"Organic"})");
  EXPECT_EQ(log.Lines(), std::vector<std::string>{R"([AppsFlyer] didReceiveConversionData: {"af_status":"Organic"})"});

  // Every value comes back as text: a string loses its quotes, while true, 3 and the nested object
  // become their JSON text.
  EXPECT_EQ(AppsFlyer::CallbackStringToDictionary(R"({"af_status":"Organic","is_first_launch":true,"n":3,"o":{"k":1}})"),
            (CallbackValues{{"af_status", "Organic"}, {"is_first_launch", "true"}, {"n", "3"}, {"o", R"({"k":1})"}}));
  log.Clear();
  // "[1,2]" is valid JSON but not an object, so it gets the same empty result and message as text
  // that does not parse.
  for (const char* bad : {"not json", "[1,2]", ""}) {
    EXPECT_TRUE(AppsFlyer::CallbackStringToDictionary(bad).empty()) << bad;
  }
  EXPECT_EQ(log.Count("[AppsFlyer] CallbackStringToDictionary: the text is not a JSON object"), 3u);
  // One good parse and three bad ones make four entries: a call is recorded even when its text is
  // refused.
  EXPECT_EQ(Recorder().Calls(), (std::vector<std::string>{"AFLog", "CallbackStringToDictionary", "CallbackStringToDictionary",
                                                          "CallbackStringToDictionary", "CallbackStringToDictionary"}));
}

}  // namespace
}  // namespace platform::appsflyer
